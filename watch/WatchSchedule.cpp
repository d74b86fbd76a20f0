/*
 * Works out when a device's next check is due, purely from its id, last check time, failures in a
 * row and interval, so the same input gives the same answer.
 */
#include "WatchSchedule.h"

#include <QHashFunctions>

#include <algorithm>

namespace xjt::watch {

namespace {

constexpr qint64 kHourMs = 60LL * 60 * 1000;
constexpr qint64 kFirstRetryDelayMs = 10LL * 60 * 1000;

// A spread in [-interval/10, interval/10], fixed by the device and its last check.
qint64 Spread(qint64 deviceId, qint64 lastCheckMs, qint64 intervalMs) {
    const std::size_t hash = qHashMulti(0x5eed, deviceId, lastCheckMs);
    const qint64 span = intervalMs / 10;
    return static_cast<qint64>(hash % static_cast<std::size_t>(2 * span + 1)) - span;
}

} // namespace

int CheckedIntervalHours(int hours) {
    return std::find(kIntervalHours.begin(), kIntervalHours.end(), hours) != kIntervalHours.end()
               ? hours
               : kDefaultIntervalHours;
}

qint64 NextDueMs(qint64 deviceId, qint64 lastCheckMs, int failuresInARow, int intervalHours) {
    if (lastCheckMs <= 0)
        return 0;
    const qint64 intervalMs = CheckedIntervalHours(intervalHours) * kHourMs;
    qint64 due = lastCheckMs + intervalMs + Spread(deviceId, lastCheckMs, intervalMs);
    if (failuresInARow > 0) {
        // Three failures give 10 minutes << 2 = 40 minutes. The limit of 16 keeps the shift from
        // overflowing before the interval caps the delay.
        const int doublings = std::min(failuresInARow - 1, 16);
        due += std::min(kFirstRetryDelayMs << doublings, intervalMs);
    }
    // With a 1-hour interval the spread can reach -6 minutes, which this raises back to 60.
    return std::max(due, lastCheckMs + kShortestGapMs);
}

} // namespace xjt::watch
