#pragma once

#include "BatchRecord.h"
#include "DiskFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace xjt::batch {

// The record of one JSON line as JsonLine writes it; nothing when the line is not one.
std::optional<BatchRecord> RecordFromJsonLine(QByteArrayView line);

using RecordVisitor = std::function<void(const BatchRecord&)>;

// What a journal's bytes hold, as read back to go on with it.
struct JournalReadBack {
    struct Line {
        QString identifier;
        bool answered = false;
        qint64 offset = 0;
    };
    std::vector<Line> records;   // every line that is a record, in the file's order
    qint64 kept = 0;             // the bytes up to the end of the last whole line
    QString tornIdentifier;      // of a last line cut short, as far as it can be read
    bool torn = false;           // such a line follows the kept bytes
    std::vector<int> unreadable; // the numbers (from 1) of whole lines that are no record
};

// Reads a journal's lines: a line that is no record (damaged, or a status this program does not
// know) is passed over, the others kept; a last line without its line end was cut short.
JournalReadBack ReadJournalBack(QIODevice& file);

// A run's records as JSON lines in a file of their own, each appended and synced to the disk
// before Append returns, so that a table made from them (the .xlsx) can always be made again.
// An identifier looked up again keeps its place: its newest record stands where the first was.
// A record is written (to the disk) and then counted (in what the journal holds); Append does
// both, and a front-end that keeps its own thread free of the disk writes on another and counts
// on its own (Write, then Add).
class RecordJournal {
public:
    // A new, empty journal; with `resume`, the records of an existing one read back. A last line
    // cut short (the run ended while writing it) is dropped, as its lookup was never counted; a
    // line that cannot be read is left in the file as it is, passed over and named in the notes.
    // Empty and an error text when neither can be done (nothing is removed then).
    static std::unique_ptr<RecordJournal> Open(const QString& path, bool resume, QString& error);

    const QString& Path() const { return path_; }
    // True when the journal holds this identifier's answer; a failed lookup is asked again.
    bool Holds(const QString& identifier) const {
        return slots_.contains(identifier) && !failed_.contains(identifier);
    }
    // What reading back found: a dropped last line, failed lookups to ask again.
    const QStringList& Notes() const { return notes_; }
    qsizetype Count() const { return static_cast<qsizetype>(offsets_.size()); }

    // Empty on success, otherwise what went wrong.
    QString Append(const BatchRecord& record);
    // Appends the record and syncs it, without counting it: the one call that changes the file
    // once the journal is open, so it may run on a thread of its own, one record at a time, while
    // the owner's thread reads what is counted. Empty on success, otherwise what went wrong.
    QString Write(const BatchRecord& record);
    // Counts the record Write wrote last, on the owner's thread (after Write has returned there).
    void Add(const BatchRecord& record);
    // The file's bytes up to the end of the last record counted.
    qint64 CountedBytes() const { return counted_; }
    // Calls `visit` with each identifier's newest record, in the order the identifiers came
    // first; reads one record at a time. Empty on success, otherwise what went wrong.
    QString ForEach(const RecordVisitor& visit) const;

private:
    explicit RecordJournal(QString path);
    QString Start();
    QString ReadBack();
    void Index(const QString& identifier, bool answered, qint64 offset);

    QString path_;
    RecordFile file_;
    std::vector<qint64> offsets_;     // of each identifier's newest line, in first-seen order
    QHash<QString, qsizetype> slots_; // identifier -> its index in offsets_
    QSet<QString> failed_;            // identifiers whose newest record is a failed lookup
    QStringList notes_;
    qint64 counted_ = 0;
    qint64 writtenAt_ = 0; // the offset of the record Write wrote last
    qint64 writtenEnd_ = 0;
};

} // namespace xjt::batch
