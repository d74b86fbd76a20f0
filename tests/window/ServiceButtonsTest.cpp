#include "tests/support/ModalBoxes.h"
#include "tests/support/UrlCatcher.h"
#include "tests/support/WindowSettings.h"
#include "window/MemoEdit.h"
#include "window/MessageBox.h"
#include "window/ServiceDesk.h"
#include "window/TForm1.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xjt {
namespace {

struct ButtonCase {
    // Object name that findChild looks up. It also becomes the test's name suffix, so it must keep
    // to letters, digits and underscores.
    const char* button;
    const char* url;
};

// GoogleTest finds this overload through the argument's namespace, so a failure shows the button's
// name instead of the struct's raw bytes.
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

    // Must be an ASSERT: first() below needs an element. It also catches a click that opens the
    // page twice.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), QLatin1String(GetParam().url));
    EXPECT_EQ(Form1.Memo1->text(), before);
}

// What the box said when the browser could not be opened, and how it said it.
struct FailureBox {
    QString caption;
    QString text;
    // The defaults differ from what ExpectAddressGiven wants, so a box that was not recorded fails
    // the checks.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool blocksTheApplication = false;
    bool selectable = false;
};

// Answers the box with OK once it shows, keeping what it was like.
std::unique_ptr<test::AnswerMessageBox> AnswerFailureBox(FailureBox& seen) {
    // Holds a reference to seen, so the FailureBox must outlive the returned object; the callers
    // declare it outside the block that holds the answer.
    return std::make_unique<test::AnswerMessageBox>([&seen](test::ShownBox& box) {
        // Filled by position, in the order of FailureBox's members, and before the click that
        // closes the box.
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
    // A scripted answer serves one question, so the offer is accepted without a box and the
    // warning that follows is a real one for AnswerFailureBox.
    MessageBox::setNextAnswer(MessageBox::Yes);
    FailureBox seen;
    {
        const auto answer = AnswerFailureBox(seen);
        desk.OfferPrompt(QStringLiteral("是否需要付费查询?"), QStringLiteral("repair"));
    }
    ExpectAddressGiven(seen, QStringLiteral("http://127.0.0.1:9/svc/url.asp?buy=repair"));
}

// What the user did in the no-browser box's text before pressing Ctrl+C.
struct CopyCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas in the case list convert to.
    void (*before)(QLabel& text);
    bool selectionOnly; // what Ctrl+C copies: the selection, or else the whole box
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.name;
}

class NoBrowserBoxCopy : public testing::TestWithParam<CopyCase> {};

// Ctrl+C copies the whole box, as the program's other boxes and the system's do, unless the user
// has selected part of its text.
TEST_P(NoBrowserBoxCopy, CtrlCCopiesTheWholeBoxOrTheSelection) {
    if (!BrowserCannotOpen())
        GTEST_SKIP() << "a real browser would open";
    const QString url = QStringLiteral("http://127.0.0.1:9/svc/url.asp?buy=find");
    // Seeds the clipboard with unrelated text, so that a Ctrl+C that copies nothing cannot pass on
    // leftovers.
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    QString ok;
    QString copied;
    {
        test::AnswerMessageBox answer([&](test::ShownBox& box) {
            // Qt's own box on every platform.
            QWidget* shown = QApplication::activeModalWidget();
            auto* text =
                shown ? shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
            ASSERT_NE(text, nullptr);
            GetParam().before(*text);
            // The button's caption is part of the copied text and can vary with the platform or
            // language, so it is read from the box rather than written into the expectation.
            ok = box.buttonText(QMessageBox::Ok);
            box.pressCtrlC();
            copied = QGuiApplication::clipboard()->text();
            box.click(QMessageBox::Ok);
        });
        ServiceDesk(QStringLiteral("http://127.0.0.1:9/svc/"))
            .OpenServicePage(QStringLiteral("find"));
    }

    // The whole-box layout is caption, message and button row, with a dashed line before, between
    // and after them; three spaces follow the button's caption.
    const QString line = QStringLiteral("---------------------------\n");
    const QString expected = GetParam().selectionOnly
                                 ? url
                                 : line + QStringLiteral("系统提示\n") + line +
                                       QStringLiteral("无法打开浏览器，请手动访问：\n") + url +
                                       u'\n' + line + ok + QStringLiteral("   \n") + line;
    EXPECT_EQ(copied.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, NoBrowserBoxCopy,
    testing::Values(CopyCase{"NothingDone", [](QLabel&) {}, false},
                    CopyCase{"ClickedIntoTheText",
                             [](QLabel& text) {
                                 // A click without a drag puts the focus in the text but selects
                                 // nothing, so the whole box is still expected.
                                 QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(2, 2));
                             },
                             false},
                    CopyCase{"AddressSelected",
                             [](QLabel& text) {
                                 text.setFocus();
                                 // The address ends the message, so selecting from "http" to the
                                 // end yields exactly the URL: the 15 characters before it, line
                                 // break included, stay out.
                                 const int at = text.text().indexOf(QStringLiteral("http"));
                                 text.setSelection(at, int(text.text().size()) - at);
                             },
                             true}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BothButtons, ServiceButtonsTest,
    testing::Values(ButtonCase{"btn1", "http://127.0.0.1:9/svc/url.asp?buy=iphone"},
                    ButtonCase{"btn2", "http://127.0.0.1:9/svc/url.asp?buy=find"}),
    [](const auto& info) { return std::string(info.param.button); });

} // namespace
} // namespace xjt
