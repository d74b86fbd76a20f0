// The watch killed (SIGKILL, in a process of its own) at random moments while it checks: every
// check it had committed is there when the history is opened again, whole, and none twice.
#include "WatchFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

namespace xjt::watch::test {
namespace {

constexpr char kChildSite[] = "XJT_WATCH_KILL_SITE";
constexpr char kChildHistory[] = "XJT_WATCH_KILL_HISTORY";

// Moves on two hours with every check, so that every device is due again at once.
class RacingClock : public WatchClock {
public:
    qint64 NowMs() const override { return QDateTime::currentMSecsSinceEpoch() + offset; }
    qint64 offset = 0;
};

// The watch the parent test kills: checks three devices over and over, saying each check it
// has committed on standard output.
TEST(KilledWatchChild, DISABLED_Watch) {
    const QString siteAddress = qEnvironmentVariable(kChildSite);
    if (siteAddress.isEmpty())
        GTEST_SKIP() << "started only by KilledWatch.EveryCommittedCheckSurvivesAndNoneIsDoubled";
    QString error;
    auto history = HistoryDatabase::Open(qEnvironmentVariable(kChildHistory), error);
    ASSERT_TRUE(history) << error.toStdString();
    for (const QString& identifier :
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6"), kDemoDevice}) {
        if (!history->FindDevice(identifier, error)) {
            Device device{0, identifier, {}, {}, 1};
            ASSERT_EQ(history->AddDevice(device).toStdString(), "");
        }
    }
    RacingClock clock;
    // Past every check an earlier child kept, so that every device is due at once.
    for (const Device& device : history->Devices(error))
        if (const auto last = history->LastCheck(device.id, error))
            clock.offset = std::max(clock.offset, last->checkedAtMs - clock.NowMs() + 8 * kHourMs);
    Watcher watcher(*history, clock, {siteAddress, batch::test::kServiceBase});
    watcher.SetPause(0ms);
    QObject::connect(&watcher, &Watcher::CheckRecorded, [&](const Check& check) {
        std::printf("committed %lld\n", static_cast<long long>(check.id));
        std::fflush(stdout);
        clock.offset += 2 * kHourMs;
        watcher.Tick();
    });
    watcher.Start();
    QTest::qWait(120000);
}

using KilledWatch = WatchTest;

TEST_F(KilledWatch, EveryCommittedCheckSurvivesAndNoneIsDoubled) {
    site = std::make_unique<TestSite>();
    history.reset();
    QSet<qint64> committed;
    constexpr int kKills = 20;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildSite), site->Base());
        environment.insert(QString::fromLatin1(kChildHistory), HistoryPath());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KilledWatchChild.DISABLED_Watch"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(kBoundMs));
        // A random moment once checks are going: anywhere in a lookup, or in a commit.
        QByteArray said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("committed");
            },
            kBoundMs))
            << "the child committed no check";
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(5, 400)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(kBoundMs));
        said += child.readAllStandardOutput();
        for (const QByteArray& line : said.split('\n'))
            if (line.startsWith("committed "))
                committed.insert(line.mid(10).toLongLong());

        QString error;
        auto reopened = HistoryDatabase::Open(HistoryPath(), error);
        ASSERT_TRUE(reopened) << error.toStdString();
        QSet<qint64> kept;
        QSet<QPair<qint64, qint64>> times;
        for (const Device& device : reopened->Devices(error)) {
            for (const Check& check : reopened->Checks(device.id, error)) {
                kept.insert(check.id);
                EXPECT_FALSE(times.contains({check.deviceId, check.checkedAtMs}))
                    << "check " << check.id << " doubled";
                times.insert({check.deviceId, check.checkedAtMs});
                EXPECT_EQ(check.record.identifier, device.identifier) << "check " << check.id;
                EXPECT_TRUE(check.record.outcome.has_value()) << "check " << check.id;
            }
        }
        ASSERT_EQ(error.toStdString(), "");
        for (const qint64 id : committed)
            EXPECT_TRUE(kept.contains(id)) << "committed check " << id << " lost";
    }
    EXPECT_GE(committed.size(), kKills);
}

} // namespace
} // namespace xjt::watch::test
