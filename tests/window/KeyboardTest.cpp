#include "tests/support/UrlCatcher.h"
#include "tests/support/WindowSettings.h"
#include "window/MemoEdit.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

// Where the key goes and what shows that the right handler ran: the lookup's start line in the
// pane, or the service page in the browser.
struct KeyCase {
    const char* name;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* startLine;
    const char* url;
};

// googletest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyboardTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardTest, ReturnPressesTheMatchingButton) {
    const KeyCase& c = GetParam();
    // Has to exist before the key is sent, so that a page opened by the handler lands here.
    test::UrlCatcher browser;
    // Nothing listens on the discard port, so a lookup ends at once with its network line.
    TForm1 Form1(test::kNoQuerySite, test::kNoServiceSite, test::kContacts);
    Form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));
    auto* target = Form1.findChild<QWidget*>(QLatin1String(c.focus));
    ASSERT_NE(target, nullptr);
    const QString introduction = Form1.Memo1->text();

    // Goes straight to the widget; the focus is not moved there first.
    QTest::keyClick(target, c.key, c.modifiers);

    if (c.startLine) {
        // More lines may follow the start line, so the pane is compared by its beginning.
        EXPECT_TRUE(
            Form1.Memo1->text().startsWith(QString::fromUtf8(c.startLine) + QStringLiteral("\r\n")))
            << Form1.Memo1->text().toStdString();
        EXPECT_TRUE(browser.opened.isEmpty());
    } else {
        EXPECT_EQ(Form1.Memo1->text(), introduction);
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened.first().toString(), QLatin1String(c.url));
    }
}

// The number pad's Enter comes as Key_Enter with KeypadModifier, so it is tried apart from Return.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTest,
    testing::Values(
        KeyCase{"ReturnInImei", "edtIMEI", Qt::Key_Return, {}, "正在查询苹果信息", nullptr},
        KeyCase{"EnterInImei", "edtIMEI", Qt::Key_Enter, Qt::KeypadModifier, "正在查询苹果信息",
                nullptr},
        KeyCase{"ReturnInIccid", "edticcid", Qt::Key_Return, {}, "正在查询归属地", nullptr},
        KeyCase{"EnterInIccid", "edticcid", Qt::Key_Enter, Qt::KeypadModifier, "正在查询归属地",
                nullptr},
        KeyCase{"ReturnOnImeiButton", "btnimei", Qt::Key_Return, {}, "正在查询苹果信息", nullptr},
        KeyCase{"ReturnOnIccidButton", "btniccid", Qt::Key_Return, {}, "正在查询归属地", nullptr},
        KeyCase{"ReturnOnBtn1",
                "btn1",
                Qt::Key_Return,
                {},
                nullptr,
                "http://127.0.0.1:9/service/url.asp?buy=iphone"},
        KeyCase{"EnterOnBtn2", "btn2", Qt::Key_Enter, Qt::KeypadModifier, nullptr,
                "http://127.0.0.1:9/service/url.asp?buy=find"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt
