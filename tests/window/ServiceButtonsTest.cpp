#include "MemoEdit.h"
#include "MessageBox.h"
#include "ModalBoxes.h"
#include "ServiceDesk.h"
#include "TForm1.h"
#include "UrlCatcher.h"
#include "WindowSettings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace xjt {
namespace {

struct ButtonCase {
    const char* button;
    const char* url;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.button;
}

class ServiceButtonsTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ServiceButtonsTest, OpensItsServicePageAndLeavesThePaneAlone) {
    test::UrlCatcher browser;
    TForm1 Form1(test::kNoQuerySite, QStringLiteral("http://127.0.0.1:9/svc/"), test::kContacts);
    Form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));
    const QString before = Form1.Memo1->text();

    auto* button = Form1.findChild<QPushButton*>(QLatin1String(GetParam().button));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);

    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), QLatin1String(GetParam().url));
    EXPECT_EQ(Form1.Memo1->text(), before);
}

// What the box said when the browser could not be opened, and how it said it.
struct FailureBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool blocksTheApplication = false;
    bool selectable = false;
};

// Answers the box with OK once it shows, keeping what it was like.
std::unique_ptr<test::AnswerMessageBox> AnswerFailureBox(FailureBox& seen) {
    return std::make_unique<test::AnswerMessageBox>([&seen](test::ShownBox& box) {
        seen = {box.windowTitle(),          box.text(),          box.icon(), box.standardButtons(),
                box.blocksTheApplication(), box.textSelectable()};
        box.click(QMessageBox::Ok);
    });
}

void ExpectAddressGiven(const FailureBox& seen, const QString& url) {
    EXPECT_EQ(seen.caption, QStringLiteral("系统提示"));
    EXPECT_EQ(seen.text, QStringLiteral("无法打开浏览器，请手动访问：\n") + url);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen.blocksTheApplication);
    EXPECT_TRUE(seen.selectable);
}

// The offscreen platform opens no address without a handler, as a desktop without a browser.
bool BrowserCannotOpen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

TEST_P(ServiceButtonsTest, WithoutABrowserTheBoxGivesTheAddress) {
    if (!BrowserCannotOpen())
        GTEST_SKIP() << "a real browser would open";
    TForm1 Form1(test::kNoQuerySite, QStringLiteral("http://127.0.0.1:9/svc/"), test::kContacts);
    Form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));
    const QString before = Form1.Memo1->text();

    FailureBox seen;
    {
        const auto answer = AnswerFailureBox(seen);
        QTest::mouseClick(Form1.findChild<QPushButton*>(QLatin1String(GetParam().button)),
                          Qt::LeftButton);
    }
    ExpectAddressGiven(seen, QLatin1String(GetParam().url));
    EXPECT_EQ(Form1.Memo1->text(), before);
}

TEST(ServiceDeskTest, AnOfferTakenWithoutABrowserGivesTheAddress) {
    if (!BrowserCannotOpen())
        GTEST_SKIP() << "a real browser would open";
    ServiceDesk desk(QStringLiteral("http://127.0.0.1:9/svc/"));
    MessageBox::setNextAnswer(MessageBox::Yes);
    FailureBox seen;
    {
        const auto answer = AnswerFailureBox(seen);
        desk.OfferPrompt(QStringLiteral("是否需要付费查询?"), QStringLiteral("repair"));
    }
    ExpectAddressGiven(seen, QStringLiteral("http://127.0.0.1:9/svc/url.asp?buy=repair"));
}

INSTANTIATE_TEST_SUITE_P(
    BothButtons, ServiceButtonsTest,
    testing::Values(ButtonCase{"btn1", "http://127.0.0.1:9/svc/url.asp?buy=iphone"},
                    ButtonCase{"btn2", "http://127.0.0.1:9/svc/url.asp?buy=find"}),
    [](const auto& info) { return std::string(info.param.button); });

} // namespace
} // namespace xjt
