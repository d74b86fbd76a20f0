// When a device is due again: the interval with its spread, the hourly floor, failures' delays.
#include "watch/WatchSchedule.h"

#include <gtest/gtest.h>

namespace xjt::watch::test {
namespace {

constexpr qint64 kHour = 60LL * 60 * 1000;

TEST(WatchSchedule, EveryIntervalWithinItsSpreadAndNeverWithinAnHour) {
    for (const int hours : kIntervalHours) {
        for (qint64 device = 1; device <= 50; ++device) {
            const qint64 last = 1'700'000'000'000 + device * 7919;
            const qint64 due = NextDueMs(device, last, 0, hours);
            // The spread is a tenth either way: 6 hours gives 5.4 to 6.6. For 1 hour the lower end
            // would be 54 minutes, so the hourly floor raises it to 60.
            EXPECT_GE(due - last, std::max(kHour, hours * kHour - hours * kHour / 10));
            EXPECT_LE(due - last, hours * kHour + hours * kHour / 10);
            EXPECT_EQ(due, NextDueMs(device, last, 0, hours)) << "the same after a restart";
        }
    }
    EXPECT_EQ(NextDueMs(1, 0, 0, 6), 0) << "a device never checked is due at once";
    EXPECT_EQ(CheckedIntervalHours(5), kDefaultIntervalHours);
}

TEST(WatchSchedule, FailuresWaitForTheSlotAndAGrowingDelay) {
    const qint64 last = 1'700'000'000'000;
    qint64 previous = NextDueMs(3, last, 0, 6);
    for (int failures = 1; failures <= 6; ++failures) {
        // The last check stays the same for each count, so only the number of failures moves the
        // due time. It must grow strictly from one to six failures, yet stay within 6 hours of the
        // normal slot.
        const qint64 due = NextDueMs(3, last, failures, 6);
        EXPECT_GT(due, previous);
        EXPECT_LE(due - NextDueMs(3, last, 0, 6), 6 * kHour);
        previous = due;
    }
}

} // namespace
} // namespace xjt::watch::test
