#pragma once

#include "batch/FileLock.h"
#include "batch/ListSheet.h"
#include "batch/RecordJournal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace xjt::list {

// A window's run on the disk, in a folder of its own under the user's data folder: where the
// list came from (source.txt), the list (list.txt) and its own rows (sheet.json), every finished
// lookup (the batch core's RecordJournal, synced before the window shows it and so before the
// next lookup starts) and, once the results were exported, where to and how much of the journal
// the export held (exported.txt). Each file but the journal is replaced whole (the core's
// RecordFile::Replace). A crash, a power cut or a killed process leaves all of it, and the next
// start can go on with it. A run is kept until its results were exported
// (and every row was looked up) or the user discards it; nothing that cannot be read is ever
// removed. Each window holds its folder locked (a lock the system drops with the process), so two
// windows never share one.
class RunJournal {
public:
    // A run kept on the disk, as the offer and the 最近的查询 menu name it.
    struct Kept {
        QString folder;
        QString source; // the list's file; empty for a pasted list
        QDateTime started;
        qsizetype total = 0;
        qsizetype done = 0; // identifiers with a record (answered or failed)
        bool exported = false;
        QString error; // why it cannot be read; the folder is left as it is
        bool Finished() const { return total > 0 && done >= total; }
    };

    // Where the runs are kept: a folder under QStandardPaths::AppDataLocation.
    static QString Root();

    // A run of its own in a new folder under `root`, with no list yet; empty and an error text
    // when the folder cannot be made.
    static std::unique_ptr<RunJournal> Create(const QString& root, QString& error);
    // The runs under `root` that no window holds and that hold something to go on with or to
    // export, the newest first; runs left with nothing (no list, or looked up to the end and
    // exported) are removed. Reads without changing a file.
    static std::vector<Kept> FindKept(const QString& root);
    // The run in `folder`, locked, its records read back; empty and an error text when another
    // window holds it or it cannot be read (nothing is removed then).
    static std::unique_ptr<RunJournal> Open(const QString& folder, QString& error);
    // Removes the run in `folder`, read or not, unless a window holds it; empty on success.
    static QString Discard(const QString& folder);

    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    const QString& Folder() const { return folder_; }
    const QString& Source() const { return source_; }
    QDateTime Started() const;
    const QStringList& Identifiers() const { return identifiers_; }
    // The list's own rows as read; empty for a run kept without them.
    const batch::ListSheet& Sheet() const { return sheet_; }
    // How many of the list's identifiers have a record (answered or failed).
    qsizetype DoneCount() const { return records_ ? records_->Count() : 0; }
    bool Finished() const { return !identifiers_.isEmpty() && DoneCount() >= identifiers_.size(); }
    // True from an export until the next record counted. On the disk an export holds the records
    // written up to it, so a record written meanwhile makes the run one to offer again.
    bool Exported() const { return exported_; }
    QStringList Notes() const { return records_ ? records_->Notes() : QStringList(); }

    // The run's list, from `source` (empty for a pasted one); only for a new run. Empty on
    // success, otherwise what went wrong.
    // `sheet`, the list's own rows, is kept beside it (sheet.json) for the export.
    QString Begin(const QStringList& identifiers, const QString& source,
                  const batch::ListSheet& sheet = {});
    // The same run with a longer list (identifiers queued at its end).
    QString SetList(const QStringList& identifiers);
    // A finished lookup's record, in two halves (batch::RecordJournal::Write and Add): written
    // and synced, on the thread that looked it up if the caller likes; then counted, on the
    // window's thread, as the window shows it.
    QString Write(const batch::BatchRecord& record);
    void Add(const batch::BatchRecord& record);
    // The results were written to `path`.
    QString MarkExported(const QString& path);
    // The newest record of each identifier, in the order they were first looked up.
    QString ForEach(const batch::RecordVisitor& visit) const;
    // Removes the run from the disk (exported and done with, or discarded by the user).
    void Remove();

private:
    RunJournal(QString folder, std::unique_ptr<batch::FileLock> lock);
    QString WriteList(const QStringList& identifiers);
    QString ReadBack();

    QString folder_;
    std::unique_ptr<batch::FileLock> lock_;
    QString source_;
    QStringList identifiers_;
    batch::ListSheet sheet_;
    bool exported_ = false;
    std::unique_ptr<batch::RecordJournal> records_;
};

} // namespace xjt::list
