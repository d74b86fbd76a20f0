#pragma once

#include "BatchLookup.h"
#include "BatchRecord.h"
#include "LookupWorker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace xjt::batch {

// One identifier a run is to look up.
struct QueuedLookup {
    QString identifier;
    IdentifierKind kind = IdentifierKind::Device;
    bool skip = false; // left out (an IMEI with a wrong check digit): a record without a lookup
};

// Where a run takes its identifiers and keeps its records: a front-end's list and its table or
// journal.
class RunQueue {
public:
    virtual ~RunQueue() = default;
    // The next identifier to look up, the same until it is started or kept; nothing once the
    // list is done. Asked after every pause, so a list that grew or was asked again is seen.
    virtual std::optional<QueuedLookup> Next() = 0;
    // Its lookup starts now.
    virtual void Started(const QueuedLookup& lookup) = 0;
    // Its lookup was abandoned by a stop, or its record could not be stored: it waits again.
    virtual void Abandoned(const QueuedLookup& lookup) = 0;
    // Puts a record on the disk before the owner's thread sees it (a journal's synced write):
    // called on the run's worker thread right after the lookup (a skipped identifier's on the
    // owner's thread), one record at a time, so it may touch only what the owner's thread leaves
    // alone meanwhile. Empty, or why not: the run then ends and the identifier waits again
    // (Abandoned). Nothing by default.
    virtual QString Store(const BatchRecord&) { return {}; }
    // Keeps a record for good (a table, a journal) on the owner's thread, once stored; empty, or
    // why it could not be kept: the run then ends, and the front-end leaves the identifier
    // waiting.
    virtual QString Keep(const BatchRecord& record) = 0;
};

// The run over a list that both front-ends drive: the identifiers looked up one at a time on a
// worker thread, in the queue's order, with a pause between lookups; each record stored (on the
// worker thread) and kept before the next lookup starts. Started, paused, continued and stopped
// from the owner's thread, whose events go on meanwhile. A site that fails `kFailuresInARow`
// lookups in a row (no answer, no token) pauses the run, ends it, or is let be, as the front-end
// chose.
class LookupRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kFailuresInARow = 5;
    // How long a lookup waits before it is said that it waits for the site, and how often again.
    static constexpr std::chrono::milliseconds kLongWait{10000};

    enum class State {
        Idle,
        Running,
        Pausing, // the lookup in flight finishes, then the run waits
        Paused,
    };
    enum class End { Finished, Stopped, KeepFailed, SiteDown };
    enum class WhenSiteDown { Pause, Stop, GoOn };

    LookupRun(LookupSite site, RunQueue& queue, QObject* parent = nullptr);

    void SetPause(std::chrono::milliseconds pause) { pause_ = pause; }
    void SetWhenSiteDown(WhenSiteDown when) { whenSiteDown_ = when; }
    // kLongWait unless a test makes it short.
    void SetLongWait(std::chrono::milliseconds wait) { waitTimer_.setInterval(wait); }
    std::chrono::milliseconds LongWait() const { return waitTimer_.intervalAsDuration(); }

    State Current() const { return state_; }
    bool Busy() const { return state_ != State::Idle; }
    // Paused by the run itself, the site having failed kFailuresInARow lookups in a row.
    bool PausedForSite() const { return pausedForSite_; }
    // How the last run ended.
    End LastEnd() const { return lastEnd_; }
    // The lookup in flight, and how long it has waited.
    const std::optional<QueuedLookup>& InFlight() const { return inFlight_; }
    std::chrono::milliseconds Waited() const;
    // Time spent running (pauses not counted), the lookups the site answered, the time left for
    // `remaining` more at the pace of the answered ones (nothing before one was answered).
    std::chrono::milliseconds Elapsed() const;
    int Answered() const { return answered_; }
    int Failed() const { return failed_; }
    std::optional<std::chrono::milliseconds> TimeLeft(int remaining) const;

    void Start();
    void Pause();
    // Goes on after a pause, the user's or the run's own.
    void Continue();
    // Abandons the lookup in flight at once (it waits again) and ends the run.
    void Stop();

signals:
    void StateChanged();
    void LookupStarted(const xjt::batch::QueuedLookup& lookup);
    // A record kept: a lookup's, or a skipped identifier's.
    void LookupEnded(const xjt::batch::BatchRecord& record);
    // The lookup in flight has waited this long for the site (every kLongWait).
    void StillWaiting(std::chrono::seconds waited);
    // The site failed kFailuresInARow lookups in a row: the run pauses or ends, as chosen.
    void SiteDown(int failures);
    void KeepFailed(const QString& error);
    void Ended();

private:
    void SetState(State state);
    void Step();
    void LookUpNext(const QueuedLookup& lookup);
    void LookupFinished(const BatchRecord& record);
    void LookupFailed(const QString& reason);
    void LookupNotStored(const QString& error);
    bool KeepRecord(const BatchRecord& record, bool stored);
    void EnterPaused();
    void Finish(End end);

    RunQueue& queue_;
    LookupWorker worker_;
    std::chrono::milliseconds pause_{1000};
    WhenSiteDown whenSiteDown_ = WhenSiteDown::Pause;
    State state_ = State::Idle;
    End lastEnd_ = End::Finished;
    bool stopRequested_ = false;
    bool pauseDue_ = false;
    bool pausedForSite_ = false;
    std::optional<QueuedLookup> inFlight_;
    int answered_ = 0;
    int failed_ = 0;
    int failuresInARow_ = 0;
    qint64 answeredMs_ = 0; // the answered lookups' own time, with their pauses
    QElapsedTimer running_;
    QElapsedTimer pausedSince_;
    qint64 pausedMs_ = 0;
    QElapsedTimer lookupClock_;
    QTimer pauseTimer_;
    QTimer waitTimer_;
};

} // namespace xjt::batch
