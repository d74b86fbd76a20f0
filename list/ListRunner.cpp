#include "ListRunner.h"

#include "RunJournal.h"
#include "lookup/LookupAbandoned.h"
#include "window/HandlerEdge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace xjt::list {

using namespace batch;
using namespace std::chrono_literals;

namespace {

// How long a run goes without letting the window handle its events, at most, when the site
// answers quickly; a slow site's lookups hand them a turn every 16 ms themselves.
constexpr auto kEventsGap = 5ms;

} // namespace

ListRunner::ListRunner(ListModel& model, LookupSite site, QObject* parent)
    : QObject(parent)
    , model_(model)
    , site_(std::move(site)) {}

std::chrono::milliseconds ListRunner::Elapsed() const {
    if (!running_.isValid())
        return 0ms;
    return std::chrono::milliseconds(running_.elapsed() - pausedMs_);
}

void ListRunner::SetState(State state) {
    state_ = state;
    emit StateChanged();
}

void ListRunner::Pause() {
    if (state_ == State::Running)
        SetState(State::Pausing);
}

void ListRunner::Continue() {
    if (state_ == State::Pausing || state_ == State::Paused)
        SetState(State::Running);
}

void ListRunner::Stop() {
    if (Busy())
        stopRequested_ = true;
}

void ListRunner::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done())
        return;
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer waited;
    waited.start();
    tick.setInterval(5ms);
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || std::chrono::milliseconds(waited.elapsed()) >= limit)
            loop.quit();
    });
    tick.start();
    loop.exec();
}

void ListRunner::RunEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceEvents_.restart();
}

void ListRunner::WhileLookupWaits() {
    RunEvents();
    if (stopRequested_)
        throw LookupAbandoned{};
}

void ListRunner::Run() {
    if (Busy())
        return;
    stopRequested_ = false;
    looked_ = 0;
    pausedMs_ = 0;
    running_.start();
    sinceEvents_.start();
    SetState(State::Running);
    // A failure (no memory, say) ends the run as a stop does, its row waiting again.
    AtHandlerEdge([this] { LookUpWaitingRows(); });
    if (inFlight_ >= 0) {
        model_.SetWaiting(inFlight_);
        inFlight_ = -1;
    }
    running_.invalidate();
    SetState(State::Idle);
    emit Ended();
}

void ListRunner::LookUpWaitingRows() {
    bool pauseFirst = false;
    while (!stopRequested_ && model_.FirstWaiting()) {
        if (pauseFirst)
            WaitUntil([this] { return stopRequested_ || state_ != State::Running; }, pause_);
        else if (sinceEvents_.elapsed() >= kEventsGap.count())
            // A quick site answers before the lookup's wait callback is due: the window paints
            // and takes its input between lookups all the same.
            RunEvents();
        if (state_ != State::Running) {
            SetState(State::Paused);
            QElapsedTimer paused;
            paused.start();
            WaitUntil([this] { return stopRequested_ || state_ == State::Running; },
                      std::chrono::hours(24 * 365));
            pausedMs_ += paused.elapsed();
        }
        // The list may have grown, or been asked again, while the run waited.
        const std::optional<int> row = model_.FirstWaiting();
        if (stopRequested_ || !row)
            break;
        LookUpRow(*row);
        pauseFirst = pause_ > 0ms;
    }
}

void ListRunner::LookUpRow(int row) {
    const ListRow& listRow = model_.Row(row);
    const QString identifier = listRow.identifier;
    const IdentifierKind kind = listRow.kind;
    model_.SetInFlight(row);
    inFlight_ = row;
    emit RowStarted(row);
    BatchRecord record = LookUp(identifier, kind, site_, [this] { WhileLookupWaits(); });
    inFlight_ = -1;
    if (record.outcome == LookupOutcome::Abandoned) {
        model_.SetWaiting(row);
        emit RowEnded(row);
        return;
    }
    if (const QString error = journal_ ? journal_->Append(record) : QString(); !error.isEmpty()) {
        // A record that is not kept would be lost to a crash: the row is asked again later.
        model_.SetWaiting(row);
        stopRequested_ = true;
        emit RowEnded(row);
        emit JournalFailed(error);
        return;
    }
    ++looked_;
    model_.SetDone(row, std::move(record));
    emit RowEnded(row);
}

} // namespace xjt::list
