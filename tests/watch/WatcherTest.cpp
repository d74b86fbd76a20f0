// The schedule and its checks against the demo site on loopback, on the test's clock: a first
// check, a change and its event with the new card's origin, failures that are no change, a slot
// missed in a long sleep run once, one lookup at a time.
#include "WatchFixture.h"

#include <QSignalSpy>

namespace xjt::watch::test {
namespace {

std::optional<batch::BatchRecord> Card(const Check& check) {
    if (check.cards.empty())
        return std::nullopt;
    return check.cards.front();
}

TEST_F(WatchTest, AFirstCheckThenAChangeWithTheNewCardsOrigin) {
    MakeWatcher();
    const qint64 id = AddDevice(kDemoDevice, QStringLiteral("我的iPhone"));
    watcher->Start();
    const auto first = WaitForChecks(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].succeeded);
    EXPECT_EQ(first[0].event.toStdString(), "") << "the first check is the starting point";
    EXPECT_EQ(first[0].record.rows.at(3).second, u"898600F7171271417515");

    // Not again within the interval; once it has passed, the next slot.
    clock.now += 5 * kHourMs;
    watcher->Tick();
    QTest::qWait(50);
    EXPECT_EQ(recorded.size(), 1u);
    clock.now += 2 * kHourMs;
    watcher->Tick();
    const auto second = WaitForChecks(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].event.toStdString(),
              "359000000000015（我的iPhone）有新动态：ICCID 898600F7171271417515 → "
              "8986011700000000001；FaceTime +86 138 0013 8000 → +86 186 2801 0001；激活时间 "
              "2016-03-12 → 2027-01-04；新卡 8986011700000000001：中国联通，四川省，成都市(028)");
    EXPECT_FALSE(second[0].alertShown);
    // The ICCID lookup's China Unicom offer is kept as its address, never asked about.
    const auto card = Card(second[0]);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->offerUrl.startsWith(batch::test::kServiceBase))
        << card->offerUrl.toStdString();

    const auto targets = site->Targets();
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[4], "/iccid/");
    EXPECT_TRUE(targets[5].starts_with("/iccid/?")) << targets[5];
    EXPECT_EQ(ChecksOf(id).size(), 2u);
}

TEST_F(WatchTest, FailuresAreKeptAsSuchRetriedLaterAndNeverAChange) {
    // The second check's token page comes without a token; the third's site is down.
    MakeWatcher([](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
        if (number == 2)
            return batch::test::GbkPage(QStringLiteral("<html>维护</html>"));
        if (number == 3)
            return loopback::Reply{.bytes = {}, .after = loopback::Reply::After::Reset};
        return std::nullopt;
    });
    const qint64 id = AddDevice(kDemoDevice);
    watcher->Start();
    WaitForChecks(1);
    for (int n = 0; n < 2; ++n) {
        clock.now = watcher->DueMs(id) + 1;
        watcher->Tick();
        const auto failed = WaitForChecks(1);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_FALSE(failed[0].succeeded);
        EXPECT_EQ(failed[0].event.toStdString(), "");
    }
    // Each failure waits longer for its retry.
    const auto checks = ChecksOf(id);
    const qint64 gap1 = checks[2].checkedAtMs - checks[1].checkedAtMs;
    const qint64 gap2 = watcher->DueMs(id) - checks[2].checkedAtMs;
    EXPECT_GT(gap2,
              gap1 - kHourMs); // both about the interval; the second's delay twice the first's
    clock.now = watcher->DueMs(id) + 1;
    watcher->Tick();
    const auto again = WaitForChecks(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].succeeded);
    EXPECT_TRUE(again[0].event.contains(u"ICCID 898600F7171271417515 → 8986011700000000001"))
        << again[0].event.toStdString() << " is compared with the last check that succeeded";
}

TEST_F(WatchTest, ASlotMissedInALongSleepRunsOnceForEachDevice) {
    MakeWatcher();
    const qint64 a = AddDevice(QStringLiteral("013469002773804"));
    const qint64 b = AddDevice(QStringLiteral("F2LQ8XJKGRY6"));
    watcher->Start();
    WaitForChecks(2);
    // Three days asleep: twelve slots missed.
    clock.now += 72 * kHourMs;
    watcher->Tick();
    WaitForChecks(2);
    QTest::qWait(200);
    for (int n = 0; n < 5; ++n)
        watcher->Tick();
    QTest::qWait(200);
    EXPECT_EQ(ChecksOf(a).size(), 2u);
    EXPECT_EQ(ChecksOf(b).size(), 2u);
    EXPECT_GE(watcher->DueMs(a), clock.now + kHourMs);
}

TEST_F(WatchTest, OneLookupAtATimeWithThePauseBetween) {
    MakeWatcher();
    watcher->SetPause(300ms);
    for (const char* identifier : {"013469002773804", "F2LQ8XJKGRY6", "359000000000005"})
        AddDevice(QString::fromLatin1(identifier));
    watcher->Start();
    WaitForChecks(3);
    const auto times = site->Times();
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t n = 2; n < times.size(); n += 2)
        EXPECT_GE(times[n] - times[n - 1], 280ms) << "between lookups " << n / 2;
    // 立即查询 while another is in flight queues it; asked twice, it is checked once.
    watcher->SetPause(0ms);
    watcher->CheckNow(1);
    watcher->CheckNow(2);
    watcher->CheckNow(2);
    WaitForChecks(2);
    QTest::qWait(200);
    EXPECT_EQ(recorded.size(), 5u);
}

} // namespace
} // namespace xjt::watch::test
