#pragma once

#include <QDateTime>

namespace xjt::watch {

// The wall clock, as the schedule reads it: tests put a clock of their own in its place, so that
// no test waits for hours to pass.
class WatchClock {
public:
    virtual ~WatchClock() = default;
    // Milliseconds since the epoch, UTC.
    virtual qint64 NowMs() const = 0;
};

class SystemClock : public WatchClock {
public:
    qint64 NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace xjt::watch
