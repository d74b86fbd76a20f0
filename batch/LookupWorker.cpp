#include "LookupWorker.h"

#include <QMetaObject>

#include <exception>

namespace xjt::batch {

LookupWorker::LookupWorker(LookupSite site, QObject* parent)
    : QObject(parent)
    , site_(std::move(site))
    , onThread_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("LookupWorker"));
    onThread_->moveToThread(&thread_);
    thread_.start();
}

LookupWorker::~LookupWorker() {
    stop_.store(true);
    thread_.quit();
    thread_.wait();
}

bool LookupWorker::Start(const QString& identifier, IdentifierKind kind) {
    if (busy_)
        return false;
    busy_ = true;
    stop_.store(false);
    QMetaObject::invokeMethod(
        onThread_.get(),
        [this, identifier, kind] {
            // Queued to the owner's thread; dropped with the worker if it is gone by then.
            try {
                const ThreadKept::Lend lent(kept_);
                BatchRecord record = LookUp(identifier, kind, site_, StopFlag(stop_));
                // On the disk before the owner sees it: a record the owner shows is never lost.
                QString notStored;
                if (store_ && record.outcome != LookupOutcome::Abandoned)
                    notStored = store_(record);
                QMetaObject::invokeMethod(
                    this,
                    [this, record = std::move(record), notStored] { Deliver(record, notStored); },
                    Qt::QueuedConnection);
            } catch (const std::exception& failure) {
                const QString reason = QString::fromLocal8Bit(failure.what());
                QMetaObject::invokeMethod(
                    this, [this, reason] { DeliverFailure(reason); }, Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void LookupWorker::Stop() {
    if (busy_)
        stop_.store(true);
}

void LookupWorker::DeliverFailure(const QString& reason) {
    busy_ = false;
    emit Failed(reason);
}

void LookupWorker::Deliver(const BatchRecord& record, const QString& notStored) {
    busy_ = false;
    if (notStored.isEmpty())
        emit Finished(record);
    else
        emit NotStored(record, notStored);
}

} // namespace xjt::batch
