#include "window/MessageBox.h"
#include "tests/window/ModalBoxes.h"
#include "window/MessageBoxAsker.h"

#include "app/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace xjt {
namespace {

const QString kCaption = QStringLiteral("系统提示");
const QString kQuestion =
    QStringLiteral("系统检测到您的ICCID归属于中国联通，是否需要付费查询号码服务");

TEST(MessageBoxTest, ScriptedAnswerIsReturnedOnceWithoutABox) {
    MessageBoxAsker asker;
    MessageBox::setNextAnswer(MessageBox::Yes);
    EXPECT_TRUE(asker.AskYesNo(kCaption, kQuestion));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    MessageBox::setNextAnswer(MessageBox::No);
    EXPECT_FALSE(asker.AskYesNo(kCaption, kQuestion));

    // The script is used up: the next question shows a real box again.
    bool shown = false;
    test::WhenMessageBoxShows([&](QMessageBox& box) {
        shown = true;
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(asker.AskYesNo(kCaption, kQuestion));
    EXPECT_TRUE(shown);
}

TEST(MessageBoxTest, OfferIsAnOwnerlessApplicationModalInformationBox) {
    MessageBoxAsker asker;
    test::WhenMessageBoxShows([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), kCaption);
        EXPECT_EQ(box.text(), kQuestion);
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.parentWidget(), nullptr);
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(asker.AskYesNo(kCaption, kQuestion));
}

TEST(MessageBoxTest, AnswerNoIsFalse) {
    MessageBoxAsker asker;
    test::WhenMessageBoxShows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_FALSE(asker.AskYesNo(kCaption, kQuestion));
}

TEST(MessageBoxTest, QtChineseTranslationNamesTheButtonsInChinese) {
    if (!InstallQtChineseTranslation(*qApp)) {
        GTEST_SKIP() << "qtbase_zh_CN is not installed in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    }
    MessageBoxAsker asker;
    test::WhenMessageBoxShows([](QMessageBox& box) {
        EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        box.button(QMessageBox::No)->click();
    });
    asker.AskYesNo(kCaption, kQuestion);
}

} // namespace
} // namespace xjt
