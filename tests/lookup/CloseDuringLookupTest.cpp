#include "LookupFixture.h"
#include "text/TextOps.h"
#include "tools/loopback/StalledListener.h"
#include "window/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <memory>

namespace xjt::test {
namespace {

using namespace std::chrono_literals;

// The client keeps its real time-outs (30 s to connect, 60 s per silence); the close must end
// the wait long before either would.
constexpr qint64 kCloseBoundMs = 5000;

loopback::Reply Silent(loopback::Reply reply) {
    reply.delay = 10min;
    return reply;
}

// The reply's first byte comes, then nothing more.
loopback::Reply CutShort(loopback::Reply reply) {
    reply.drip = true;
    reply.dripGap = 10min;
    return reply;
}

// What the lookup waits on when the window is closed.
enum class Wait {
    Connection,      // the site never takes the connection
    TokenPage,       // the site takes the request and stays silent
    TokenPageBegun,  // the token page begins, then stops
    ResultPage,      // the token comes, then the result page (one with an offer) never does
    ResultPageBegun, // the token comes, then the result page begins and stops
};

struct CloseCase {
    const char* name;
    bool iccid;
    Wait wait;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class CloseDuringLookup : public LookupTest, public testing::WithParamInterface<CloseCase> {
protected:
    // Returns the base address of a site that keeps the lookup waiting as `wait` says.
    QString StartSiteThatKeepsWaiting(Wait wait) {
        switch (wait) {
        case Wait::Connection:
            stalled = std::make_unique<loopback::StalledListener>();
            return QString::fromStdString(stalled->BaseUrl());
        case Wait::TokenPage:
            StartSite({Silent(TokenPage(QStringLiteral("t")))});
            break;
        case Wait::TokenPageBegun:
            StartSite({CutShort(TokenPage(QStringLiteral("t")))});
            break;
        case Wait::ResultPage:
            StartSite({TokenPage(QStringLiteral("t")), Silent(ReplacedProductPage())});
            break;
        case Wait::ResultPageBegun:
            StartSite({TokenPage(QStringLiteral("t")), CutShort(ReplacedProductPage())});
            break;
        }
        return QString::fromStdString(site->BaseUrl());
    }

    static loopback::Reply ReplacedProductPage() {
        return GbkPage(
            QStringLiteral("<p>很抱歉，这是已更换产品的序列号，建议去官网继续查询！</p>"));
    }

    std::unique_ptr<loopback::StalledListener> stalled;
};

TEST_P(CloseDuringLookup, EndsTheWaitAtOnceAndWritesNothingMore) {
    const CloseCase& c = GetParam();
    OpenWindow(StartSiteThatKeepsWaiting(c.wait));
    // Were an offer put after the close, its scripted Yes would open the repair page.
    MessageBox::setNextAnswer(MessageBox::Yes);

    QElapsedTimer sinceClose;
    QTimer::singleShot(300ms, form.get(), [&] {
        sinceClose.start();
        form->close();
    });
    Click(c.iccid ? form->btniccid : form->btnimei);
    const qint64 closeToEnd = sinceClose.elapsed();
    MessageBox::setNextAnswer(MessageBox::NoButton);

    ASSERT_TRUE(sinceClose.isValid()) << "the lookup ended before the window was closed";
    EXPECT_LT(closeToEnd, kCloseBoundMs);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Pane(), JoinLines({c.iccid ? QStringLiteral("正在查询归属地")
                                         : QStringLiteral("正在查询苹果信息")}));
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CloseDuringLookup,
    testing::Values(CloseCase{"DeviceConnecting", false, Wait::Connection},
                    CloseCase{"IccidConnecting", true, Wait::Connection},
                    CloseCase{"DeviceTokenPage", false, Wait::TokenPage},
                    CloseCase{"IccidTokenPage", true, Wait::TokenPage},
                    CloseCase{"DeviceTokenPageBegun", false, Wait::TokenPageBegun},
                    CloseCase{"IccidTokenPageBegun", true, Wait::TokenPageBegun},
                    CloseCase{"DeviceResultBeforeItsOffer", false, Wait::ResultPage},
                    CloseCase{"IccidResult", true, Wait::ResultPage},
                    CloseCase{"DeviceResultBegun", false, Wait::ResultPageBegun},
                    CloseCase{"IccidResultBegun", true, Wait::ResultPageBegun}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt::test
