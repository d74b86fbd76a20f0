/*
 * Runs device lookups against a loopback site and compares the pane, the requests received and the
 * pages opened in the browser. A lookup makes two requests: one fetches a page with a token and a
 * cookie, the next posts the token and the typed number to /result/. Where it stops decides the
 * pane: without a usable token one reason line stands between start and end, a failed post still
 * gets the closing remarks, and a page without rows does not. Click returns when the lookup is
 * over, so whatever must happen during the wait is set up before it.
 */
#include "LookupFixture.h"
#include "lookup/PaneCut.h"
#include "lookup/TokenStep.h"
#include "tests/support/ModalBoxes.h"
#include "text/TextOps.h"
#include "window/MemoEdit.h"
#include "window/MessageBox.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace xjt::test {
namespace {

const QString kStart = QStringLiteral("正在查询苹果信息");
const QString kEnd = QStringLiteral("查询结束");
const QString kRemark1 = QStringLiteral("系统友情提示：查询结果仅供参考，一切以苹果官网数据为准!");
const QString kRemark2 = QStringLiteral("如需帮助可以加入QQ群:507318264，与丢友讨论手机找回话题。");
// Shown when a page arrived but held no usable token or no rows; kNetworkFailure is for a request
// that itself failed.
const QString kNewVersion =
    QStringLiteral("软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版");
const QString kNetworkFailure = QStringLiteral("网络异常请稍后再试");

// The pane after a lookup whose result (ending in CR LF) was framed.
QString Framed(const QString& result) {
    // An empty item makes a blank line, so the result has one blank line on either side. The
    // result must bring its own line end, or its last row would run into the blank line.
    return JoinLines({kStart, {}}) + result + JoinLines({{}, kRemark1, kRemark2, {}, kEnd});
}

using DeviceLookup = LookupTest;

TEST_F(DeviceLookup, ShowsTheRowsOfTheResultPage) {
    StartDemoSite();
    OpenWindow();
    Click(form->btnimei);

    EXPECT_EQ(
        Pane(),
        Framed(JoinLines(
            {QStringLiteral("设备型号:iPhone 6s (A1700)"), QStringLiteral("序列号:F2LQ8XJKGRY6"),
             QStringLiteral("IMEI号码:013469002773804"), QStringLiteral("激活状态:已激活"),
             QStringLiteral("激活时间:2016-03-12"), QStringLiteral("保修状态:已过保"),
             QStringLiteral("电话支持:已过期"), QStringLiteral("保修到期:2017-03-11"),
             QStringLiteral("销售地区:中国大陆 (国行)"), QStringLiteral("延保状态:未购买")})));

    const auto requests = site->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target(), "/");
    EXPECT_EQ(requests[1].Target(), "/result/");
    // The post has to carry the cookie set by the first page, as well as the token from it.
    EXPECT_NE(requests[1].head.find("Cookie: ASPSESSIONIDDEMO="), std::string::npos);
    EXPECT_NE(requests[1].body.find("&postsn=013469002773804"), std::string::npos);
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(DeviceLookup, SendsTheFieldAsTypedButEncoded) {
    StartSite({TokenPage(QStringLiteral("t1")), GbkPage(QStringLiteral("<p>无</p>"))});
    OpenWindow();
    Type(form->edtIMEI, QStringLiteral(" 01 3&号"));
    Click(form->btnimei);

    const auto requests = site->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Nothing is trimmed: the leading space becomes +, as does the inner one. The ampersand
    // becomes %26, so it cannot start another form field, and the last character goes out as its
    // three UTF-8 bytes.
    EXPECT_EQ(requests[1].body, "qm_token=t1&postsn=+01+3%26%E5%8F%B7");
}

TEST_F(DeviceLookup, NoticesReplaceTheRows) {
    struct Case {
        QString marker;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("苹果官网查询系统维护中"),
         QStringLiteral(
             "很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:"
             "00。")},
        {QStringLiteral("此序列号无效，建议去官网继续查询！"),
         QStringLiteral("此序列号或IMEI无效，建议去苹果官网继续查询核实情况！")},
        {QStringLiteral("该设备还未激活，我们无法验证你的购买日期，请激活设备！"),
         QStringLiteral("您的设备还未激活，建议去苹果官网继续查询核实情况！")},
    };
    for (const Case& c : cases) {
        StartSite({TokenPage(QStringLiteral("t")),
                   GbkPage(QStringLiteral("<p>") + c.marker + QStringLiteral("</p>"))});
        OpenWindow();
        Click(form->btnimei);
        EXPECT_EQ(Pane(), Framed(JoinLines({c.text})));
    }
    EXPECT_TRUE(browser.opened.isEmpty());
}

class ReplacedProduct : public LookupTest, public testing::WithParamInterface<bool> {};

// Both answers must leave the same pane; only Yes opens a page in the browser.
TEST_P(ReplacedProduct, OffersTheRepairPageAndGoesOnEitherWay) {
    const bool yes = GetParam();
    StartSite(
        {TokenPage(QStringLiteral("t")),
         GbkPage(QStringLiteral("<p>很抱歉，这是已更换产品的序列号，建议去官网继续查询！</p>"))});
    OpenWindow();

    QString paneWhileAsking;
    QString question;
    QString caption;
    // The callback runs inside Click, while the lookup is held up by the box, so it copies what it
    // sees for the checks further down.
    AnswerMessageBox answer([&](ShownBox& box) {
        paneWhileAsking = Pane();
        question = box.text();
        caption = box.windowTitle();
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box.click(yes ? QMessageBox::Yes : QMessageBox::No);
    });
    Click(form->btnimei);

    // Only the start line is there while the box is open: the result is written after the answer,
    // whichever it is.
    EXPECT_EQ(paneWhileAsking, JoinLines({kStart}));
    EXPECT_EQ(caption, QStringLiteral("系统提示"));
    EXPECT_EQ(
        question,
        QStringLiteral("系统检测您的手机已经被送去售后维修更换新IMEI，是否需要使用付费继续查询!"));
    EXPECT_EQ(Pane(),
              Framed(JoinLines({QStringLiteral(
                  "很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。")})));
    if (yes) {
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened[0].toString(),
                  kServiceBase + QStringLiteral("url.asp?buy=repair"));
    } else {
        EXPECT_TRUE(browser.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacedProduct, testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(DeviceLookup, WithoutATokenNothingIsPostedAndTheReasonIsShown) {
    struct Case {
        const char* name;
        loopback::Reply tokenPage;
        QString line;
    };
    // The first five pages arrive whole but give no usable token; the overlong one is a single
    // character past the limit. The last three fail as requests: a redirect counts as a failure,
    // and the broken reply promises 99 bytes, sends 5 and closes.
    const Case cases[] = {
        {"no input", GbkPage(QStringLiteral("<p>首页</p>")), kNewVersion},
        {"empty token", TokenPage(QString()), kNewVersion},
        {"blank token", TokenPage(QStringLiteral("  ")), kNewVersion},
        {"overlong token", TokenPage(QString(kMaxTokenLength + 1, u'%')), kNewVersion},
        {"double quotes",
         GbkPage(QStringLiteral("<input type=\"hidden\" name=\"qm_token\" value=\"t\"/>")),
         kNewVersion},
        {"redirect", Status(302, "Found"), kNetworkFailure},
        {"server error", Status(500, "Internal Server Error"), kNetworkFailure},
        {"broken reply",
         {.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nshort",
          .after = loopback::Reply::After::Close},
         kNetworkFailure},
    };
    for (const Case& c : cases) {
        // The second reply is there so that a post made by mistake would be answered and counted;
        // the count of 1 below shows that none was made.
        StartSite({c.tokenPage, GbkPage(QStringLiteral("<p>never asked for</p>"))});
        OpenWindow();
        Click(form->btnimei);
        EXPECT_EQ(Pane(), JoinLines({kStart, c.line, kEnd})) << c.name;
        EXPECT_EQ(site->Requests().size(), 1u) << c.name;
    }
}

TEST_F(DeviceLookup, SiteDownIsReported) {
    // Relies on nothing listening on port 1 of this machine, so the connection itself fails.
    OpenWindow(QStringLiteral("http://127.0.0.1:1/"));
    Click(form->btnimei);
    EXPECT_EQ(Pane(), JoinLines({kStart, kNetworkFailure, kEnd}));
}

TEST_F(DeviceLookup, FailedPostIsReportedAndFramedEmpty) {
    StartSite({TokenPage(QStringLiteral("t")), Status(500, "Internal Server Error")});
    OpenWindow();
    Click(form->btnimei);
    // The two blank lines in a row are those on either side of an empty result. A failed token
    // page, by contrast, ends without remarks.
    EXPECT_EQ(Pane(), JoinLines({kStart, kNetworkFailure, {}, {}, kRemark1, kRemark2, {}, kEnd}));
}

TEST_F(DeviceLookup, PageWithoutRowsAsksForANewVersion) {
    StartSite({TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>网站改版了</p>"))});
    OpenWindow();
    Click(form->btnimei);
    EXPECT_EQ(Pane(), JoinLines({kStart, kNewVersion, kEnd}));
}

TEST_F(DeviceLookup, TwoLookupsShareNoCookies) {
    StartDemoSite();
    OpenWindow();
    Click(form->btnimei);
    Click(form->btnimei);

    const auto requests = site->Requests();
    // Requests 0 and 1 belong to the first lookup, 2 and 3 to the second. Request 2 must be
    // without a cookie again, although the same window received one during the first lookup.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].head.find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].head.find("Cookie:"), std::string::npos);
    EXPECT_EQ(requests[2].head.find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[3].head.find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].head, requests[3].head);
}

TEST_F(DeviceLookup, WindowKeepsPaintingWhileTheSiteIsSlow) {
    loopback::Reply slowTokenPage = TokenPage(QStringLiteral("t"));
    slowTokenPage.delay = std::chrono::milliseconds(400);
    StartSite({slowTokenPage, GbkPage(QStringLiteral("<p>网站改版了</p>"))});
    OpenWindow();

    // A timer only fires if the event loop runs; the lookup is still waiting when it does.
    QString paneMeanwhile;
    bool painted = false;
    QTimer::singleShot(100, form.get(), [&] {
        paneMeanwhile = Pane();
        // repaint() paints before it returns instead of queueing the work, so the flag is set only
        // after a paint during the wait.
        form->Memo1->viewport()->repaint();
        painted = true;
    });
    Click(form->btnimei);

    EXPECT_TRUE(painted);
    EXPECT_EQ(paneMeanwhile, JoinLines({kStart}));
    EXPECT_EQ(Pane(), JoinLines({kStart, kNewVersion, kEnd}));
}

// Qt took minutes to lay out a row of megabytes without a space; the pane shows its start.
TEST_F(DeviceLookup, AHugeRowValueEndsTheLookupPromptly) {
    // About 6.3 million letters with no space, so there is nowhere to break the line between
    // words.
    const QString value(6 * 1024 * 1024, QLatin1Char('A'));
    StartSite({TokenPage(QStringLiteral("t")), DeviceRowsPage({{QStringLiteral("型号"), value}})});
    OpenWindow();

    QElapsedTimer clock;
    clock.start();
    Click(form->btnimei);
    // Rendering the window forces the text to be laid out, which brings that cost inside the
    // measured time.
    static_cast<void>(form->grab());
    EXPECT_LT(clock.elapsed(), 20'000);

    // Pane() still gives the whole value, while the document behind the memo, checked next, holds
    // only the shortened row.
    EXPECT_EQ(Pane(), Framed(JoinLines({QStringLiteral("型号:") + value})));
    const QString shown = form->Memo1->document()->toPlainText();
    // The limit applies to one line; twice that leaves room for the cut mark and the other short
    // lines.
    EXPECT_LT(shown.size(), 2 * PaneCut::kMaxLineUnits);
    EXPECT_TRUE(shown.contains(QStringLiteral("型号:AAAA")));
    EXPECT_TRUE(shown.contains(QStringLiteral("A……(此行过长,余下省略)\n\n") + kRemark1));
    EXPECT_TRUE(shown.endsWith(kEnd + QLatin1Char('\n')));
}

TEST_F(DeviceLookup, EditingAfterALookupShowsTheHintAgain) {
    StartDemoSite();
    OpenWindow();
    Click(form->btnimei);
    // The field starts with a 15-digit sample, so one Backspace leaves the 14 characters that the
    // hint reports.
    QTest::keyClick(form->edtIMEI, Qt::Key_Backspace);
    EXPECT_EQ(Pane(), QStringLiteral("当前字符长度为:14  (电信14位/正常15位)"));
}

} // namespace
} // namespace xjt::test
