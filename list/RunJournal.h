#pragma once

#include "batch/RecordJournal.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace xjt::list {

// A window's run on the disk, in a folder of its own under the user's data folder: the list
// (list.txt) and every finished lookup (the batch core's RecordJournal, synced before the next
// lookup starts). A crash, a power cut or a killed process leaves both, and the next start can go
// on with them. Each window holds its folder locked, so two windows never share one.
class RunJournal {
public:
    // Where the runs are kept: a folder under QStandardPaths::AppDataLocation.
    static QString Root();

    // A run of its own in a new folder under `root`, with no list yet; empty and an error text
    // when the folder cannot be made.
    static std::unique_ptr<RunJournal> Create(const QString& root, QString& error);
    // The newest run under `root` that no window holds and whose list is not yet done, its
    // records read back; runs found done are removed. Empty when there is none.
    static std::unique_ptr<RunJournal> FindUnfinished(const QString& root);

    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    const QString& Folder() const { return folder_; }
    const QStringList& Identifiers() const { return identifiers_; }
    // How many of the list's identifiers have a record (answered or failed).
    qsizetype DoneCount() const { return records_ ? records_->Count() : 0; }
    QStringList Notes() const { return records_ ? records_->Notes() : QStringList(); }

    // A new list: its records start afresh. Empty on success, otherwise what went wrong.
    QString Begin(const QStringList& identifiers);
    // The same run with a longer list (identifiers queued at its end).
    QString SetList(const QStringList& identifiers);
    QString Append(const batch::BatchRecord& record);
    // The newest record of each identifier, in the order they were first looked up.
    QString ForEach(const batch::RecordVisitor& visit) const;
    // Removes the run from the disk (done with, or not to be continued).
    void Remove();

private:
    RunJournal(QString folder, std::unique_ptr<batch::FileLock> lock);
    QString WriteList(const QStringList& identifiers);
    QString ReadBack();

    QString folder_;
    std::unique_ptr<batch::FileLock> lock_;
    QStringList identifiers_;
    std::unique_ptr<batch::RecordJournal> records_;
};

} // namespace xjt::list
