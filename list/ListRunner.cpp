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

QString ListRunner::Keep(const BatchRecord& record) {
    const int row = std::exchange(inFlight_, -1);
    QString error;
    try {
        error = journal_ ? journal_->Append(record) : QString();
    } catch (const std::exception& failure) {
        error = QStringLiteral("无法保存 %1 的查询结果（%2），已停止")
                    .arg(record.identifier, QString::fromLocal8Bit(failure.what()));
    }
    if (!error.isEmpty()) {
        // A record that is not kept would be lost to a crash: the row is asked again later.
        model_.SetWaiting(row);
        emit RowEnded(row);
        return error;
    }
    model_.SetDone(row, record);
    emit RowEnded(row);
    return {};
}

} // namespace xjt::list
