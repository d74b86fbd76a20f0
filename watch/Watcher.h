#pragma once

#include "CheckChanges.h"
#include "HistoryDatabase.h"
#include "WatchClock.h"
#include "WatchSchedule.h"
#include "batch/LookupWorker.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <optional>

namespace xjt::watch {

// Checks the devices of the history on the schedule: one lookup at a time for all of them (on
// the core's worker thread, so the window's events go on), at least the pause between two, each
// check compared with the device's last successful one and committed to the history before the
// next lookup starts. A new ICCID the device shows is looked up too, and its card's origin added
// to the event. When the history refuses a check (a full disk, say) the check is held and
// nothing more is looked up until Retry writes it.
class Watcher : public QObject {
    Q_OBJECT
public:
    Watcher(HistoryDatabase& history, const WatchClock& clock, batch::LookupSite site,
            QObject* parent = nullptr);

    void SetIntervalHours(int hours);
    int IntervalHours() const { return intervalHours_; }
    void SetPause(std::chrono::milliseconds pause) { pause_ = pause; }
    // Checks every device already in the history, and any added, on the schedule; Tick is also
    // called by a timer every few seconds from here on. First, from the event loop, the history's
    // pages are read for damage: a damaged file is said (HistoryFailed) and nothing is checked.
    void Start();
    bool Damaged() const { return damaged_; }

    // Checks this device as soon as the lookup in flight and the pause allow, before any the
    // schedule has due.
    void CheckNow(qint64 deviceId);
    // Starts the next lookup when one is due, none is in flight and the pause has passed.
    void Tick();
    // Writes the check the history refused, and goes on once it has.
    void Retry();
    // Abandons the lookup in flight: its check is not kept.
    void Stop();

    bool Busy() const { return step_.has_value(); }
    std::optional<qint64> DeviceInFlight() const;
    bool Queued(qint64 deviceId) const;
    bool Held() const { return held_.has_value(); }
    // When the schedule has this device due next (milliseconds since the epoch); 0 for at once.
    qint64 DueMs(qint64 deviceId) const;
    // The device's list changed in the history (added, renamed, removed).
    void DevicesChanged();

signals:
    void CheckStarted(qint64 deviceId);
    // Committed to the history.
    void CheckRecorded(const xjt::watch::Check& check);
    // The history refused the check: said in Chinese; it is held until Retry.
    void HistoryFailed(const QString& error);

private:
    struct Step {
        Device device;
        Check check;
        std::optional<Check> previous; // the last successful check
        QStringList iccids;            // new cards still to look up
        std::vector<CardOrigin> cards;
        std::vector<Change> changes;
    };
    struct Due {
        qint64 lastCheckMs = 0;
        int failures = 0;
    };

    void StartLookup(const QString& identifier, batch::IdentifierKind kind);
    void LookupEnded(const batch::BatchRecord& record);
    void DeviceLookedUp(const batch::BatchRecord& record);
    void CardLookedUp(const batch::BatchRecord& record);
    void Finish();
    void Commit();
    std::optional<Device> NextDevice();
    bool PauseOver() const;

    HistoryDatabase& history_;
    const WatchClock& clock_;
    batch::LookupWorker worker_;
    QTimer ticker_;
    int intervalHours_;
    std::chrono::milliseconds pause_ = kPauseBetweenLookups;
    std::deque<qint64> asked_; // 立即查询, oldest first
    QHash<qint64, Due> due_;
    std::optional<Step> step_;
    std::optional<Step> held_;
    QElapsedTimer sinceLookup_;
    bool started_ = false;
    bool damaged_ = false;
};

} // namespace xjt::watch
