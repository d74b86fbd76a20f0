#pragma once

#include "ListModel.h"
#include "batch/BatchLookup.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>

namespace xjt::list {

class RunJournal;

// The run over a list: the waiting rows looked up in order, one at a time, each record in the
// journal before the next lookup starts. The lookups run on the window's thread as the main
// window runs them: while the site is waited on, the lookup's wait callback lets the window
// handle its events (paint, resize, scroll, the buttons), so 暂停 and 停止 work during a lookup.
// Run returns only when the run ends; a second Run meanwhile does nothing, so there is never a
// second lookup.
class ListRunner : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,
        Running,
        Pausing, // the lookup in flight finishes, then the run waits
        Paused,
    };

    ListRunner(ListModel& model, batch::LookupSite site, QObject* parent = nullptr);

    void SetJournal(RunJournal* journal) { journal_ = journal; }
    void SetPause(std::chrono::milliseconds pause) { pause_ = pause; }

    State Current() const { return state_; }
    bool Busy() const { return state_ != State::Idle; }
    // The row whose lookup runs now, or -1.
    int InFlightRow() const { return inFlight_; }
    // Time spent running (pauses not counted), and the lookups that took it.
    std::chrono::milliseconds Elapsed() const;
    int Looked() const { return looked_; }

    void Run();
    void Pause();
    void Continue();
    // Abandons the lookup in flight at once (its row waits again) and ends the run.
    void Stop();

signals:
    void StateChanged();
    void RowStarted(int row);
    void RowEnded(int row);
    // The run stopped because a record could not be kept.
    void JournalFailed(const QString& error);
    void Ended();

private:
    void SetState(State state);
    // Runs the window's events until `done` holds or `limit` has passed.
    void WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void RunEvents();
    void WhileLookupWaits();
    void LookUpWaitingRows();
    void LookUpRow(int row);

    ListModel& model_;
    batch::LookupSite site_;
    RunJournal* journal_ = nullptr;
    std::chrono::milliseconds pause_{1000};
    State state_ = State::Idle;
    bool stopRequested_ = false;
    int inFlight_ = -1;
    int looked_ = 0;
    QElapsedTimer running_;
    QElapsedTimer sinceEvents_;
    qint64 pausedMs_ = 0;
};

} // namespace xjt::list
