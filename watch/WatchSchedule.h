#pragma once

#include <QtGlobal>

#include <array>
#include <chrono>

namespace xjt::watch {

// How often each device is looked up again; 6 hours unless the user chose another.
inline constexpr std::array kIntervalHours{1, 3, 6, 12, 24};
inline constexpr int kDefaultIntervalHours = 6;
// A device is never looked up more often than this by the schedule.
inline constexpr qint64 kShortestGapMs = 60LL * 60 * 1000;
// Between the end of one lookup and the start of the next, as the list tools wait.
inline constexpr std::chrono::milliseconds kPauseBetweenLookups{1000};

// When a device is due again, from its last check's time. The slot is `intervalHours` after it,
// moved by up to a tenth of the interval either way (the same for the same check, so a restart
// does not move it), never less than an hour after it. After failures in a row the retry waits
// for the slot and then a delay that doubles with each failure (10 minutes, 20, 40, ... up to
// the interval itself). A device never checked is due at once; a slot missed while the computer
// slept or was off is simply in the past, so the device is checked once as soon as it can be.
qint64 NextDueMs(qint64 deviceId, qint64 lastCheckMs, int failuresInARow, int intervalHours);

// A valid interval: one of kIntervalHours, else the default.
int CheckedIntervalHours(int hours);

} // namespace xjt::watch
