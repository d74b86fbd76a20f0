#include "app/StartUp.h"

#include "window/MemoEdit.h"

#include "app/BuildSettings.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

QString Setting(const char16_t* value) {
    return QString::fromUtf16(value);
}

class StartUpTest : public testing::Test {
protected:
    // The style sheet belongs to the shared QApplication and would otherwise carry over into later
    // tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(StartUpTest, ShowsTheStyledWindowWithTheIcon) {
    const auto window = StartUp(*qApp);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(StartUpTest, WindowGetsTheBuiltInServiceSiteAndContacts) {
    using namespace settings;
    const auto window = StartUp(*qApp);
    const QStringList lines = window->Memo1->text().split(QStringLiteral("\r\n"));
    // Stops the test here when lines are missing, because indexes 4 to 6 are read below.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[4], QStringLiteral("苹果自助查询:") + Setting(kServiceSiteBaseUrl) +
                            QStringLiteral("    苹果找回QQ群:507318264"));
    EXPECT_EQ(lines[5], QStringLiteral("专业网店服务:") + Setting(kContactShopUrl) +
                            QStringLiteral("  联系旺旺号:") + Setting(kContactShopChat));
    EXPECT_EQ(lines[6], QStringLiteral("论坛技术支持:") + Setting(kContactForumUrl) +
                            QStringLiteral("   建议邮箱:") + Setting(kContactMail));
}

// What start-up does not load before the window shows, though the program uses it later: an
// image format plugin, which Qt loads only to read a format it does not read itself (the window
// shows PNG images alone), and QtNetwork, which the cookie module brings with the first lookup.
// Each would map its own libraries into every start-up.
TEST_F(StartUpTest, ShowsTheWindowWithoutLoadingWhatOnlyLaterNeeds) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the process's mappings from /proc";
#endif
    const auto window = StartUp(*qApp);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"/imageformats/", "libQt6Network", "xjt_cookie_rules"}) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(mapped.contains(library));
    }
}

} // namespace
} // namespace xjt
