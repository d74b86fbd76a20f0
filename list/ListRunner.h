#pragma once

#include "ListModel.h"
#include "batch/BatchLookup.h"
#include "batch/LookupRun.h"

#include <QObject>

#include <chrono>
#include <mutex>
#include <optional>

namespace xjt::list {

class RunJournal;

// The window's side of the core run (batch::LookupRun): the waiting rows of the list looked up
// in order on the run's worker thread, each record written to the journal and synced there, on
// that thread, then posted to the row and counted in the journal together, before the next
// lookup starts. The window's events, boxes included, go on during every lookup and every write
// to the disk. A site that fails five lookups in a row pauses the run (继续 goes on).
class ListRunner : public QObject, private batch::RunQueue {
    Q_OBJECT
public:
    using State = batch::LookupRun::State;

    ListRunner(ListModel& model, batch::LookupSite site, QObject* parent = nullptr);

    // The journal the records go to; set while no lookup is in flight, or (with none, as the
    // window goes) once the record being written is on the disk, which it waits for.
    void SetJournal(RunJournal* journal);
    void SetPause(std::chrono::milliseconds pause) { run_.SetPause(pause); }
    // How long a lookup waits before the window says it waits for the site (a test's short one).
    void SetLongWait(std::chrono::milliseconds wait) { run_.SetLongWait(wait); }
    std::chrono::milliseconds LongWait() const { return run_.LongWait(); }

    State Current() const { return run_.Current(); }
    bool Busy() const { return run_.Busy(); }
    bool PausedForSite() const { return run_.PausedForSite(); }
    // The row whose lookup runs now, or -1, and how long it has waited for the site.
    int InFlightRow() const { return inFlight_; }
    std::chrono::milliseconds Waited() const { return run_.Waited(); }
    // Time spent running (pauses not counted), and the time left for `remaining` rows at the pace
    // of the lookups the site answered.
    std::chrono::milliseconds Elapsed() const { return run_.Elapsed(); }
    std::optional<std::chrono::milliseconds> TimeLeft(int remaining) const {
        return run_.TimeLeft(remaining);
    }

    // Starts the run; it goes on from the event loop until the list is done or it is stopped.
    void Run() { run_.Start(); }
    void Pause() { run_.Pause(); }
    void Continue() { run_.Continue(); }
    // Abandons the lookup in flight at once (its row waits again) and ends the run.
    void Stop() { run_.Stop(); }

signals:
    void StateChanged();
    void RowStarted(int row);
    void RowEnded(int row);
    // The run stopped because a record could not be kept (or a lookup failed in the program).
    void JournalFailed(const QString& error);
    // The site failed this many lookups in a row: the run paused itself.
    void SiteDown(int failures);
    void Ended();

private:
    std::optional<batch::QueuedLookup> Next() override;
    void Started(const batch::QueuedLookup& lookup) override;
    void Abandoned(const batch::QueuedLookup& lookup) override;
    QString Store(const batch::BatchRecord& record) override;
    QString Keep(const batch::BatchRecord& record) override;

    ListModel& model_;
    // Before run_: its worker may store a record until it is gone.
    std::mutex journalMutex_; // held while a record is written
    RunJournal* journal_ = nullptr;
    batch::LookupRun run_;
    int inFlight_ = -1;
};

} // namespace xjt::list
