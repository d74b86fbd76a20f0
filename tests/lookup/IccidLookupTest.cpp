/*
 * Runs ICCID lookups against a loopback site and checks the pane, the requests and the pages
 * opened in the browser. Both requests are GETs under /iccid/: the first fetches the token, the
 * second sends number and token in the query string. A number starting with 898601 brings up an
 * offer before the first request, and the lookup goes on whatever the answer. Failures end as in
 * the device lookup, but with a single remark in the frame.
 */
#include "LookupFixture.h"
#include "tests/support/ModalBoxes.h"
#include "text/TextOps.h"
#include "window/MemoEdit.h"
#include "window/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

namespace xjt::test {
namespace {

const QString kIccidStart = QStringLiteral("正在查询归属地");
const QString kIccidEnd = QStringLiteral("查询结束");
const QString kRemark =
    QStringLiteral("由于现在移动,电信和联通的ICCID编码规则都比较混乱所以本查询结果仅供参考!");

QString FramedIccid(const QString& result) {
    return JoinLines({kIccidStart, {}}) + result + JoinLines({{}, kRemark, {}, kIccidEnd});
}

// Province, city and year are fixed because the demo site is expected to give the same ones for
// both numbers used here; only the number, carrier and card type vary.
QString Rows(const QString& iccid, const QString& carrier, const QString& cardType) {
    return JoinLines({QStringLiteral("ICCID号码:") + iccid, QStringLiteral("运营商:") + carrier,
                      QStringLiteral("卡类型:") + cardType, QStringLiteral("归属省份:广东省"),
                      QStringLiteral("归属城市:广州市(020)"), QStringLiteral("发卡年份:2017年")});
}

using IccidLookup = LookupTest;

TEST_F(IccidLookup, ShowsTheRowsWithoutAnOffer) {
    StartDemoSite();
    OpenWindow();
    Click(form->btniccid);

    EXPECT_EQ(Pane(),
              FramedIccid(Rows(QStringLiteral("898600F7171271417515"), QStringLiteral("中国移动"),
                               QStringLiteral("GSM卡(全球通)"))));
    const auto requests = site->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target(), "/iccid/");
    // rfind with position 0 tests for a prefix; the token after it is left out of the comparison.
    EXPECT_EQ(requests[1].Target().rfind("/iccid/?s=898600F7171271417515&qm_token=", 0), 0u);
    // The second request must reuse the connection of the first rather than open another.
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_TRUE(browser.opened.isEmpty());
}

class ChinaUnicom : public LookupTest, public testing::WithParamInterface<bool> {};

TEST_P(ChinaUnicom, OfferComesBeforeAnyRequest) {
    const bool yes = GetParam();
    StartDemoSite();
    OpenWindow();
    Type(form->edticcid, QStringLiteral("89860117851012345678"));

    QString paneWhileAsking;
    // Starts at a value that the check for 0 rejects, so the test cannot pass if the box never
    // appears.
    std::size_t requestsWhileAsking = 99;
    QString question;
    AnswerMessageBox answer([&](ShownBox& box) {
        paneWhileAsking = Pane();
        requestsWhileAsking = site->Requests().size();
        question = box.text();
        EXPECT_EQ(box.windowTitle(), QStringLiteral("系统提示"));
        box.click(yes ? QMessageBox::Yes : QMessageBox::No);
    });
    Click(form->btniccid);

    EXPECT_EQ(paneWhileAsking, JoinLines({kIccidStart}));
    EXPECT_EQ(requestsWhileAsking, 0u);
    EXPECT_EQ(question,
              QStringLiteral("系统检测到您的ICCID归属于中国联通，是否需要付费查询号码服务"));
    EXPECT_EQ(Pane(),
              FramedIccid(Rows(QStringLiteral("89860117851012345678"), QStringLiteral("中国联通"),
                               QStringLiteral("WCDMA卡(沃4G)"))));
    if (yes) {
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened[0].toString(), kServiceBase + QStringLiteral("url.asp?buy=iccid"));
    } else {
        EXPECT_TRUE(browser.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ChinaUnicom, testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(IccidLookup, OnlyTheExactPrefixOffers) {
    // Three near misses of 898601: a space in front, one digit short, and the same digits in
    // full-width form. Matching is on the raw text, with no trimming or conversion.
    for (const QString& typed :
         {QStringLiteral(" 898601"), QStringLiteral("89860"), QStringLiteral("８９８６０１")}) {
        StartSite({TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>无</p>"))});
        OpenWindow();
        Type(form->edticcid, typed);
        // With Yes waiting, an offer made by mistake would open a page and be caught below. The
        // answer is reset at the end of each round so that it does not carry over.
        MessageBox::setNextAnswer(MessageBox::Yes);
        Click(form->btniccid);
        EXPECT_TRUE(browser.opened.isEmpty()) << typed.toStdString();
        MessageBox::setNextAnswer(MessageBox::NoButton);
    }
}

TEST_F(IccidLookup, TypedTextCannotChangeTheRequest) {
    StartSite({TokenPage(QStringLiteral("a b")), GbkPage(QStringLiteral("<p>无</p>"))});
    OpenWindow();
    Type(form->edticcid, QStringLiteral("8986 00&x=1#卡"));
    Click(form->btniccid);

    const auto requests = site->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Left bare, & and = would add a parameter and # would cut the query off. They arrive as %26,
    // %3D and %23, spaces as +, and the token is encoded in the same way.
    EXPECT_EQ(requests[1].Target(), "/iccid/?s=8986+00%26x%3D1%23%E5%8D%A1&qm_token=a+b");
}

TEST_F(IccidLookup, FailuresEndAsTheDeviceLookupsDo) {
    struct Case {
        const char* name;
        std::vector<loopback::Reply> script;
        QString pane;
    };
    // Only the failed query keeps the remark, around an empty result; the other three end right
    // after their reason line.
    const Case cases[] = {
        {"no token",
         {GbkPage(QStringLiteral("<p>首页</p>"))},
         JoinLines(
             {kIccidStart,
              QStringLiteral("软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版"),
              kIccidEnd})},
        {"token page failed",
         {Status(503, "Service Unavailable")},
         JoinLines({kIccidStart, QStringLiteral("网络异常请稍后再试"), kIccidEnd})},
        {"failed query",
         {TokenPage(QStringLiteral("t")), Status(404, "Not Found")},
         JoinLines(
             {kIccidStart, QStringLiteral("网络异常请稍后再试"), {}, {}, kRemark, {}, kIccidEnd})},
        {"no rows",
         {TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>无</p>"))},
         JoinLines(
             {kIccidStart,
              QStringLiteral("软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版"),
              kIccidEnd})},
    };
    for (const Case& c : cases) {
        StartSite(c.script);
        OpenWindow();
        // The field keeps its sample number, which starts with 898600, so no offer interrupts
        // these lookups.
        Click(form->btniccid);
        EXPECT_EQ(Pane(), c.pane) << c.name;
    }
}

} // namespace
} // namespace xjt::test
