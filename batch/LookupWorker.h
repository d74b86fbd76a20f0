#pragma once

#include "BatchLookup.h"
#include "BatchRecord.h"
#include "net/ThreadKept.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace xjt::batch {

// Runs one lookup at a time on a thread of its own, so that the thread that owns the worker (a
// window's) goes on handling its events, boxes included, while the site is waited on. Each record
// comes back by the queued signal Finished, on the owner's thread; with a store, it is stored
// (a journal's synced write) on the worker's thread first. Stop raises the lookup's stop flag:
// the socket is closed at once and Finished brings the record with the outcome Abandoned.
class LookupWorker : public QObject {
    Q_OBJECT
public:
    explicit LookupWorker(LookupSite site, QObject* parent = nullptr);
    // Stops the lookup in flight and waits for its thread, which ends at once.
    ~LookupWorker() override;
    LookupWorker(const LookupWorker&) = delete;
    LookupWorker& operator=(const LookupWorker&) = delete;

    // Stores each looked-up record (not an abandoned one) on the worker's thread before it comes
    // back; empty, or why it could not be stored: the record then comes back by NotStored. Set
    // before the first Start.
    using Store = std::function<QString(const BatchRecord&)>;
    void SetStore(Store store) { store_ = std::move(store); }

    // Starts a lookup; false, and nothing done, while one is in flight.
    bool Start(const QString& identifier, IdentifierKind kind);
    // True from Start until Finished (or NotStored, or Failed) has been delivered.
    bool Busy() const { return busy_; }
    // Abandons the lookup in flight, if any.
    void Stop();

signals:
    void Finished(const xjt::batch::BatchRecord& record);
    // The store failed (a full disk, say), said in `error`.
    void NotStored(const xjt::batch::BatchRecord& record, const QString& error);
    // The lookup ended in a failure of the program's own (no memory, say), said in `reason`.
    void Failed(const QString& reason);

private:
    void Deliver(const BatchRecord& record, const QString& notStored);
    void DeliverFailure(const QString& reason);

    LookupSite site_;
    Store store_;
    QThread thread_;
    std::unique_ptr<QObject> onThread_; // the context the lookups run in, living on thread_
    ThreadKept kept_;                   // what the lookups' requests keep, lent to thread_ for each
    std::atomic<bool> stop_{false};
    bool busy_ = false;
};

} // namespace xjt::batch
