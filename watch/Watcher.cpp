#include "Watcher.h"

#include <algorithm>

namespace xjt::watch {

namespace {

// How often the schedule is looked at: often enough that a slot missed while the computer slept
// is noticed within moments of waking.
constexpr std::chrono::milliseconds kTickEvery{5000};
// From the start to the damage check and the first lookup: the window paints first, since the
// check reads the whole file.
constexpr std::chrono::milliseconds kStartAfter{1000};

} // namespace

Watcher::Watcher(HistoryDatabase& history, const WatchClock& clock, batch::LookupSite site,
                 QObject* parent)
    : QObject(parent)
    , history_(history)
    , clock_(clock)
    , worker_(std::move(site))
    , intervalHours_(
          CheckedIntervalHours(history.Setting(QStringLiteral("interval-hours"), {}).toInt())) {
    connect(&worker_, &batch::LookupWorker::Finished, this, &Watcher::LookupEnded);
    connect(&worker_, &batch::LookupWorker::Failed, this, [this](const QString& reason) {
        // The program's own failure: kept as a failed check, as a failed request is.
        batch::BatchRecord record;
        record.outcome = LookupOutcome::NetworkFailure;
        record.paneLines = {reason};
        LookupEnded(record);
    });
    connect(&ticker_, &QTimer::timeout, this, &Watcher::Tick);
    ticker_.setInterval(kTickEvery);
    DevicesChanged();
}

void Watcher::SetIntervalHours(int hours) {
    intervalHours_ = CheckedIntervalHours(hours);
    history_.SetSetting(QStringLiteral("interval-hours"), QString::number(intervalHours_));
}

void Watcher::Start() {
    QTimer::singleShot(kStartAfter, this, [this] {
        if (const QString error = history_.CheckPages(); !error.isEmpty()) {
            damaged_ = true;
            emit HistoryFailed(error);
            return;
        }
        started_ = true;
        ticker_.start();
        Tick();
    });
}

void Watcher::DevicesChanged() {
    QString error;
    QHash<qint64, Due> due;
    for (const Device& device : history_.Devices(error)) {
        Due& d = due[device.id];
        if (const auto last = history_.LastCheck(device.id, error))
            d.lastCheckMs = last->checkedAtMs;
        d.failures = history_.FailuresInARow(device.id, error);
    }
    due_ = std::move(due);
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(),
                                [this](qint64 id) { return !due_.contains(id); }),
                 asked_.end());
}

qint64 Watcher::DueMs(qint64 deviceId) const {
    const Due d = due_.value(deviceId);
    return NextDueMs(deviceId, d.lastCheckMs, d.failures, intervalHours_);
}

void Watcher::CheckNow(qint64 deviceId) {
    if (!Queued(deviceId) && DeviceInFlight() != deviceId)
        asked_.push_back(deviceId);
    QTimer::singleShot(0, this, &Watcher::Tick);
}

bool Watcher::Queued(qint64 deviceId) const {
    return std::find(asked_.begin(), asked_.end(), deviceId) != asked_.end();
}

std::optional<qint64> Watcher::DeviceInFlight() const {
    if (step_)
        return step_->device.id;
    return std::nullopt;
}

bool Watcher::PauseOver() const {
    return !sinceLookup_.isValid() || sinceLookup_.elapsed() >= pause_.count();
}

std::optional<Device> Watcher::NextDevice() {
    QString error;
    const std::vector<Device> devices = history_.Devices(error);
    auto find = [&](qint64 id) -> std::optional<Device> {
        for (const Device& device : devices)
            if (device.id == id)
                return device;
        return std::nullopt;
    };
    while (!asked_.empty()) {
        const qint64 id = asked_.front();
        asked_.pop_front();
        if (auto device = find(id))
            return device;
    }
    if (!started_)
        return std::nullopt;
    // The most overdue first, so that after a long sleep every device is checked once, in turn.
    const qint64 now = clock_.NowMs();
    std::optional<Device> next;
    qint64 nextDue = 0;
    for (const Device& device : devices) {
        const qint64 due = DueMs(device.id);
        if (due <= now && (!next || due < nextDue)) {
            next = device;
            nextDue = due;
        }
    }
    return next;
}

void Watcher::Tick() {
    if (damaged_ || step_ || held_ || worker_.Busy())
        return;
    if (!PauseOver()) {
        const qint64 left = pause_.count() - sinceLookup_.elapsed();
        QTimer::singleShot(std::max<qint64>(left, 1), this, &Watcher::Tick);
        return;
    }
    std::optional<Device> device = NextDevice();
    if (!device)
        return;
    Step step;
    step.device = *device;
    step.check.deviceId = device->id;
    QString error;
    step.previous = history_.LastSuccessfulCheck(device->id, error);
    step_ = std::move(step);
    emit CheckStarted(device->id);
    StartLookup(device->identifier, batch::IdentifierKind::Device);
}

void Watcher::StartLookup(const QString& identifier, batch::IdentifierKind kind) {
    worker_.Start(identifier, kind);
}

void Watcher::LookupEnded(const batch::BatchRecord& record) {
    sinceLookup_.start();
    if (!step_)
        return;
    if (step_->check.checkedAtMs == 0)
        DeviceLookedUp(record);
    else
        CardLookedUp(record);
}

void Watcher::DeviceLookedUp(const batch::BatchRecord& record) {
    Step& step = *step_;
    if (record.outcome == LookupOutcome::Abandoned) {
        step_.reset(); // stopped: nothing was found, nothing is kept
        return;
    }
    step.check.checkedAtMs = std::max<qint64>(clock_.NowMs(), 1);
    step.check.record = record;
    step.check.succeeded = Succeeded(record);
    if (step.check.succeeded) {
        step.changes = step.previous ? FindChanges(step.previous->record, record)
                                     : FindChangesFromKnownIccid(step.device.knownIccid, record);
        step.iccids = NewIccids(step.changes);
    }
    Finish();
}

void Watcher::CardLookedUp(const batch::BatchRecord& record) {
    Step& step = *step_;
    if (record.outcome == LookupOutcome::Abandoned) {
        step.iccids.clear(); // stopped: the check is kept without the card's origin
    } else {
        const QString iccid = step.iccids.takeFirst();
        step.check.cards.push_back(record);
        step.cards.push_back(CardOriginFrom(iccid, record));
    }
    Finish();
}

// Looks up the next new card after the pause, or keeps the check once none is left.
void Watcher::Finish() {
    Step& step = *step_;
    if (!step.iccids.isEmpty()) {
        const qint64 wait = std::max<qint64>(pause_.count() - sinceLookup_.elapsed(), 0);
        QTimer::singleShot(wait, this, [this] {
            if (step_ && !step_->iccids.isEmpty())
                StartLookup(step_->iccids.constFirst(), batch::IdentifierKind::Iccid);
        });
        return;
    }
    if (!step.changes.empty()) {
        step.check.event =
            EventText(step.device.identifier, step.device.name, step.changes, step.cards);
        step.check.alertShown = false;
    }
    held_ = std::move(step_);
    step_.reset();
    Commit();
}

void Watcher::Commit() {
    Check& check = held_->check;
    if (const QString error = history_.RecordCheck(check); !error.isEmpty()) {
        emit HistoryFailed(error);
        return;
    }
    Due& due = due_[check.deviceId];
    due.lastCheckMs = check.checkedAtMs;
    due.failures = check.succeeded ? 0 : due.failures + 1;
    const Check recorded = check;
    held_.reset();
    emit CheckRecorded(recorded);
    QTimer::singleShot(0, this, &Watcher::Tick);
}

void Watcher::Retry() {
    if (held_)
        Commit();
}

void Watcher::Stop() {
    worker_.Stop();
}

} // namespace xjt::watch
