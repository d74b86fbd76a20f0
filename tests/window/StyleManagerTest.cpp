#include "tests/support/ModalBoxes.h"
#include "tests/support/WindowSettings.h"
#include "window/MessageBox.h"
#include "window/TForm1.h"

#include "window/StyleManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

const QString kStyleName = QStringLiteral("Smokey Quartz Kamri");

class StyleManagerTest : public testing::Test {
protected:
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(StyleManagerTest, ListsTheBuiltInStyle) {
    EXPECT_TRUE(StyleManager::StyleNames().contains(kStyleName));
}

TEST_F(StyleManagerTest, KnownStyleDressesTheApplication) {
    ASSERT_TRUE(StyleManager::TrySetStyle(kStyleName, true));
    QFile sheet(QStringLiteral(":/styles/SMOKEYQUARTZKAMRI"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet.readAll()));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
}

// The main window's and the list window's buttons are dressed by this sheet alike.
TEST_F(StyleManagerTest, ADisabledButtonLooksDisabled) {
    ASSERT_TRUE(StyleManager::TrySetStyle(kStyleName, true));
    QPushButton button(QStringLiteral("苹果信息查询"));
    button.resize(120, 28);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QImage enabled = button.grab().toImage();
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    ASSERT_EQ(enabled.size(), disabled.size());
    // The face and the text both change: a dimmer text on a flatter face.
    const QPoint face(4, 4);
    EXPECT_NE(enabled.pixel(face), disabled.pixel(face));
    auto brightest = [](const QImage& image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    EXPECT_LT(brightest(disabled) + 40, brightest(enabled)) << "the text is dimmed";
}

TEST_F(StyleManagerTest, UnknownStyleShowsAnErrorBoxNamingIt) {
    test::AnswerMessageBox answer([](test::ShownBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_TRUE(box.text().contains(QStringLiteral("Smokey Quartz")));
        EXPECT_TRUE(box.text().contains(QStringLiteral("Nova")));
        box.click(QMessageBox::Ok);
    });
    EXPECT_FALSE(StyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Nova"), true));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(StyleManagerTest, NamesAreMatchedExactly) {
    EXPECT_FALSE(StyleManager::TrySetStyle(QStringLiteral("smokey quartz kamri"), false));
    EXPECT_FALSE(StyleManager::TrySetStyle(kStyleName + QLatin1Char(' '), false));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(StyleManagerTest, StartUpGoesOnAfterAnUnknownStyle) {
    MessageBox::setNextAnswer(MessageBox::Ok);
    EXPECT_FALSE(StyleManager::TrySetStyle(QStringLiteral("Carbon"), true));
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "no error box took the OK";
    TForm1 Form1(test::kNoQuerySite, test::kNoServiceSite, test::kContacts);
    Form1.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form1));
}

} // namespace
} // namespace xjt
