#include "LookupSummary.h"
#include "DeviceLookup.h"
#include "IccidLookup.h"
#include "LookupAbandoned.h"
#include "LookupContext.h"
#include "LookupFixture.h"
#include "MemoEdit.h"
#include "ResultPane.h"
#include "ServiceDesk.h"

#include <QString>
#include <QStringView>

#include <new>

namespace xjt::test {
namespace {

// Sends no bytes at all before the reset, so the request fails without even a status line.
loopback::Reply Reset() {
    return {.bytes = {}, .after = loopback::Reply::After::Reset};
}

// How a lookup ended, told apart where the pane is not: a page without a token and a result
// page without rows write the same line.
class LookupSummaries : public LookupTest {
protected:
    LookupContext Context(const QString& field, std::function<void()> whileWaiting = {}) {
        // The lambda holds its own copy of the field text, so it does not depend on the caller's
        // string.
        return LookupContext{pane, desk, QString::fromStdString(site->BaseUrl()),
                             [field] { return field; }, std::move(whileWaiting)};
    }

    MemoEdit pane;
    ServiceDesk desk{kServiceBase};
};

TEST_F(LookupSummaries, DeviceLookupTellsEachEnding) {
    const struct {
        const char* name;
        std::vector<loopback::Reply> script;
        LookupOutcome outcome;
        QString resultText;
    } cases[] = {
        {"rows",
         {TokenPage(QStringLiteral("t")),
          DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("iPhone")}})},
         LookupOutcome::Rows,
         QStringLiteral("型号:iPhone\r\n")},
        {"notice",
         {TokenPage(QStringLiteral("t")),
          GbkPage(QStringLiteral("<p>此序列号无效，建议去官网继续查询！</p>"))},
         LookupOutcome::Notice,
         QStringLiteral("此序列号或IMEI无效，建议去苹果官网继续查询核实情况！\r\n")},
        {"no rows",
         {TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>改版</p>"))},
         LookupOutcome::NoRows,
         {}},
        {"no token", {GbkPage(QStringLiteral("<p>no form</p>"))}, LookupOutcome::NoToken, {}},
        {"token request failed", {Reset()}, LookupOutcome::NetworkFailure, {}},
        {"second request failed",
         {TokenPage(QStringLiteral("t")), Status(500, "Error")},
         LookupOutcome::NetworkFailure,
         {}},
    };
    for (const auto& c : cases) {
        StartSite(c.script);
        const LookupSummary summary = RunDeviceLookup(Context(QStringLiteral("013469002773804")));
        EXPECT_EQ(summary.outcome, c.outcome) << c.name;
        EXPECT_EQ(summary.resultText, c.resultText) << c.name;
    }
}

TEST_F(LookupSummaries, IccidLookupTellsAFailingReaderFromAPageWithoutRows) {
    StartSite({TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>rows</p>"))});
    // Both requests succeed here; the reader's exception alone turns the outcome into
    // NetworkFailure.
    EXPECT_EQ(
        RunIccidLookup(Context(QStringLiteral("898600F7171271417515")), FailingIccidParse).outcome,
        LookupOutcome::NetworkFailure);
    // The same page with the default reader gives NoRows. The site is started anew, as the first
    // run has used up both replies.
    StartSite({TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>rows</p>"))});
    EXPECT_EQ(RunIccidLookup(Context(QStringLiteral("898600F7171271417515"))).outcome,
              LookupOutcome::NoRows);
}

// A pane that fails from its `failAt`-th write on, as one out of memory would.
class FailingPane : public ResultPane {
public:
    explicit FailingPane(int failAt)
        : failAt_(failAt) {}
    void Clear() override { Write(); }
    void AddLine(const QString&) override { Write(); }
    void ReplaceText(const QString&) override { Write(); }

    int writes = 0;

private:
    void Write() {
        if (++writes >= failAt_)
            throw std::bad_alloc();
    }

    int failAt_;
};

// The window runs a lookup from a click handler, which no failure may leave: whichever write to
// the pane fails first (clearing it, the opening line, the result, 查询结束), the lookup ends as
// a network failure and nothing is thrown.
TEST_F(LookupSummaries, APaneThatFailsEndsTheLookupAsAFailure) {
    int failAt = 1;
    for (; failAt < 50; ++failAt) {
        StartDemoSite();
        FailingPane failing(failAt);
        const LookupContext context{failing,
                                    desk,
                                    QString::fromStdString(site->BaseUrl()),
                                    [] { return QStringLiteral("013469002773804"); },
                                    {}};
        LookupSummary summary;
        EXPECT_NO_THROW(summary = RunDeviceLookup(context)) << "write " << failAt;
        if (failing.writes < failAt) {
            EXPECT_EQ(summary.outcome, LookupOutcome::Rows); // every write has failed in its turn
            break;
        }
        EXPECT_EQ(summary.outcome, LookupOutcome::NetworkFailure) << "write " << failAt;
    }
    EXPECT_GT(failAt, 4);
}

TEST_F(LookupSummaries, AnAbandonedLookupSaysSo) {
    loopback::Reply silent = TokenPage(QStringLiteral("t"));
    // Far longer than a test may run, so it can end soon only if the exception thrown while
    // waiting breaks off the lookup.
    silent.delay = std::chrono::minutes(10);
    StartSite({silent});
    const LookupSummary summary = RunDeviceLookup(
        Context(QStringLiteral("013469002773804"), [] { throw LookupAbandoned{}; }));
    EXPECT_EQ(summary.outcome, LookupOutcome::Abandoned);
    // The other endings close the pane with this line; an abandoned lookup must leave it out.
    EXPECT_FALSE(pane.text().contains(QStringLiteral("查询结束")));
}

} // namespace
} // namespace xjt::test
