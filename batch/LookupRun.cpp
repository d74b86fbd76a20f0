#include "LookupRun.h"

#include <exception>

namespace xjt::batch {

using namespace std::chrono_literals;

namespace {

BatchRecord SkippedRecord(const QueuedLookup& lookup) {
    BatchRecord record;
    record.identifier = lookup.identifier;
    record.kind = lookup.kind;
    record.checkDigit = CheckDigit::Invalid;
    return record;
}

} // namespace

LookupRun::LookupRun(LookupSite site, RunQueue& queue, QObject* parent)
    : QObject(parent)
    , queue_(queue)
    , worker_(std::move(site)) {
    pauseTimer_.setSingleShot(true);
    // A coarse timer may end a pause early; the site is promised the whole pause.
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pauseTimer_, &QTimer::timeout, this, [this] {
        pauseDue_ = false;
        Step();
    });
    waitTimer_.setInterval(kLongWait);
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        emit StillWaiting(std::chrono::duration_cast<std::chrono::seconds>(Waited()));
    });
    connect(&worker_, &LookupWorker::Finished, this, &LookupRun::LookupFinished);
    connect(&worker_, &LookupWorker::Failed, this, &LookupRun::LookupFailed);
    connect(&worker_, &LookupWorker::NotStored, this,
            [this](const BatchRecord&, const QString& error) { LookupNotStored(error); });
    worker_.SetStore([this](const BatchRecord& record) { return queue_.Store(record); });
}

std::chrono::milliseconds LookupRun::Waited() const {
    return inFlight_ ? std::chrono::milliseconds(lookupClock_.elapsed()) : 0ms;
}

std::chrono::milliseconds LookupRun::Elapsed() const {
    if (!running_.isValid())
        return 0ms;
    const qint64 pausedNow = pausedSince_.isValid() ? pausedSince_.elapsed() : 0;
    return std::chrono::milliseconds(running_.elapsed() - pausedMs_ - pausedNow);
}

std::optional<std::chrono::milliseconds> LookupRun::TimeLeft(int remaining) const {
    if (answered_ == 0)
        return std::nullopt;
    return std::chrono::milliseconds(answeredMs_ / answered_ * remaining);
}

void LookupRun::SetState(State state) {
    state_ = state;
    emit StateChanged();
}

void LookupRun::Start() {
    if (Busy())
        return;
    stopRequested_ = pauseDue_ = pausedForSite_ = false;
    answered_ = failed_ = failuresInARow_ = 0;
    answeredMs_ = pausedMs_ = 0;
    pausedSince_.invalidate();
    running_.start();
    SetState(State::Running);
    // The first lookup starts from the event loop, not inside the call that asked for the run.
    QTimer::singleShot(0, this, [this] {
        if (state_ == State::Running && !inFlight_ && !pauseTimer_.isActive())
            Step();
    });
}

void LookupRun::Pause() {
    if (state_ != State::Running)
        return;
    if (inFlight_) {
        SetState(State::Pausing);
        return;
    }
    pauseTimer_.stop();
    EnterPaused();
}

void LookupRun::Continue() {
    if (state_ == State::Pausing) {
        SetState(State::Running);
        return;
    }
    if (state_ != State::Paused)
        return;
    pausedMs_ += pausedSince_.elapsed();
    pausedSince_.invalidate();
    pausedForSite_ = false;
    failuresInARow_ = 0;
    SetState(State::Running);
    Step();
}

void LookupRun::Stop() {
    if (!Busy())
        return;
    stopRequested_ = true;
    if (inFlight_) {
        worker_.Stop(); // the record comes back abandoned and ends the run
        return;
    }
    pauseTimer_.stop();
    Finish(End::Stopped);
}

void LookupRun::EnterPaused() {
    pausedSince_.start();
    SetState(State::Paused);
}

// The next thing the run does, from the event loop: a pause, a lookup, a skipped record, or the
// end of the list.
void LookupRun::Step() {
    while (state_ == State::Running && !stopRequested_) {
        const std::optional<QueuedLookup> next = queue_.Next();
        if (!next) {
            Finish(End::Finished);
            return;
        }
        if (next->skip) {
            if (!KeepRecord(SkippedRecord(*next), false))
                return;
            continue;
        }
        if (pauseDue_) {
            pauseTimer_.start(pause_);
            return;
        }
        LookUpNext(*next);
        return;
    }
}

void LookupRun::LookUpNext(const QueuedLookup& lookup) {
    inFlight_ = lookup;
    queue_.Started(lookup);
    lookupClock_.start();
    waitTimer_.start();
    worker_.Start(lookup.identifier, lookup.kind);
    emit LookupStarted(lookup);
}

bool LookupRun::KeepRecord(const BatchRecord& record, bool stored) {
    QString error;
    try {
        if (!stored)
            error = queue_.Store(record);
        if (error.isEmpty())
            error = queue_.Keep(record);
    } catch (const std::exception& failure) {
        // No memory, say: the record is not kept, and the run ends saying why.
        error = QStringLiteral("无法保存 %1 的查询结果（%2），已停止")
                    .arg(record.identifier, QString::fromLocal8Bit(failure.what()));
    }
    if (!error.isEmpty()) {
        emit KeepFailed(error);
        Finish(End::KeepFailed);
        return false;
    }
    emit LookupEnded(record);
    return true;
}

void LookupRun::LookupFinished(const BatchRecord& record) {
    waitTimer_.stop();
    const QueuedLookup lookup = *inFlight_;
    const qint64 took = lookupClock_.elapsed();
    inFlight_.reset();
    if (record.outcome == LookupOutcome::Abandoned) {
        queue_.Abandoned(lookup);
        Finish(End::Stopped);
        return;
    }
    if (!KeepRecord(record, true))
        return;
    if (batch::Answered(record)) {
        ++answered_;
        answeredMs_ += took + pause_.count();
    } else {
        ++failed_;
    }
    failuresInARow_ = SiteUnreachable(record) ? failuresInARow_ + 1 : 0;
    pauseDue_ = pause_ > 0ms;
    if (stopRequested_) {
        Finish(End::Stopped);
        return;
    }
    if (failuresInARow_ >= kFailuresInARow && whenSiteDown_ != WhenSiteDown::GoOn) {
        emit SiteDown(failuresInARow_);
        if (whenSiteDown_ == WhenSiteDown::Stop) {
            Finish(End::SiteDown);
            return;
        }
        pausedForSite_ = true;
        EnterPaused();
        return;
    }
    if (state_ == State::Pausing) {
        EnterPaused();
        return;
    }
    Step();
}

// A failure of the program's own in the lookup (no memory, say): the identifier waits again and
// the run ends, saying why.
void LookupRun::LookupFailed(const QString& reason) {
    waitTimer_.stop();
    const QueuedLookup lookup = *inFlight_;
    inFlight_.reset();
    queue_.Abandoned(lookup);
    emit KeepFailed(QStringLiteral("查询 %1 时出错（%2），已停止；查完的结果都已保存")
                        .arg(lookup.identifier, reason));
    Finish(End::KeepFailed);
}

// The record could not be put on the disk (a full disk, say): the identifier waits again and the
// run ends, saying why; once there is room, the next run asks it again.
void LookupRun::LookupNotStored(const QString& error) {
    waitTimer_.stop();
    const QueuedLookup lookup = *inFlight_;
    inFlight_.reset();
    queue_.Abandoned(lookup);
    emit KeepFailed(error);
    Finish(End::KeepFailed);
}

void LookupRun::Finish(End end) {
    pauseTimer_.stop();
    waitTimer_.stop();
    if (pausedSince_.isValid()) {
        pausedMs_ += pausedSince_.elapsed();
        pausedSince_.invalidate();
    }
    lastEnd_ = end;
    pausedForSite_ = false;
    running_.invalidate();
    SetState(State::Idle);
    emit Ended();
}

} // namespace xjt::batch
