#include "MemoEdit.h"
#include "TForm1.h"
#include "UrlCatcher.h"
#include "WindowSettings.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    BothButtons, ServiceButtonsTest,
    testing::Values(ButtonCase{"btn1", "http://127.0.0.1:9/svc/url.asp?buy=iphone"},
                    ButtonCase{"btn2", "http://127.0.0.1:9/svc/url.asp?buy=find"}),
    [](const auto& info) { return std::string(info.param.button); });

} // namespace
} // namespace xjt
