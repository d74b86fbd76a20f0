#include "ListRunner.h"

#include "RunJournal.h"

#include <exception>

namespace xjt::list {

using namespace batch;

ListRunner::ListRunner(ListModel& model, LookupSite site, QObject* parent)
    : QObject(parent)
    , model_(model)
    , run_(std::move(site), *this) {
    connect(&run_, &LookupRun::StateChanged, this, &ListRunner::StateChanged);
    connect(&run_, &LookupRun::KeepFailed, this, &ListRunner::JournalFailed);
    connect(&run_, &LookupRun::SiteDown, this, &ListRunner::SiteDown);
    connect(&run_, &LookupRun::Ended, this, &ListRunner::Ended);
}

std::optional<QueuedLookup> ListRunner::Next() {
    const std::optional<int> row = model_.FirstWaiting();
    if (!row)
        return std::nullopt;
    const ListRow& listRow = model_.Row(*row);
    return QueuedLookup{listRow.identifier, listRow.kind};
}

void ListRunner::Started(const QueuedLookup&) {
    inFlight_ = *model_.FirstWaiting();
    model_.SetInFlight(inFlight_);
    emit RowStarted(inFlight_);
}

void ListRunner::Abandoned(const QueuedLookup&) {
    const int row = std::exchange(inFlight_, -1);
    model_.SetWaiting(row);
    emit RowEnded(row);
}

void ListRunner::SetJournal(RunJournal* journal) {
    const std::lock_guard lock(journalMutex_);
    journal_ = journal;
}

// On the run's worker thread.
QString ListRunner::Store(const BatchRecord& record) {
    const std::lock_guard lock(journalMutex_);
    return journal_ ? journal_->Write(record) : QString();
}

// The record is on the disk: the row and the journal's count take it together.
QString ListRunner::Keep(const BatchRecord& record) {
    const int row = std::exchange(inFlight_, -1);
    try {
        if (journal_)
            journal_->Add(record);
    } catch (const std::exception& failure) {
        // Not counted, the record would be left out of an export: the row is asked again later.
        model_.SetWaiting(row);
        emit RowEnded(row);
        return QStringLiteral("无法保存 %1 的查询结果（%2），已停止")
            .arg(record.identifier, QString::fromLocal8Bit(failure.what()));
    }
    model_.SetDone(row, record);
    emit RowEnded(row);
    return {};
}

} // namespace xjt::list
