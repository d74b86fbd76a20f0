#pragma once

#include "DiskFile.h"
#include "LabelColumns.h"
#include "OutputFormat.h"
#include "OutputTable.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

namespace xjt::batch {

// A table this program wrote, as read back to go on with it.
struct TableReadBack {
    QString error;                 // empty when it is such a table
    QStringList labels;            // the CSV table's row labels
    QHash<QString, bool> answered; // each record's identifier as written: was it answered?
    qint64 kept = 0;               // the bytes up to the end of the last complete record
    bool torn = false;             // an incomplete last record follows them
    QString tornIdentifier;        // as far as it can be read
};

// The refusal of a new table over `path`, which holds `records` records of an earlier run; it
// says how to go on with them or start over.
QString HoldsResultsMessage(const QString& path, qsizetype records);

// Reads back a CSV table (the BOM, the fixed columns, records ending in CR LF) or a JSON Lines
// one (an object a line with its identifier and status). Only the last record may be
// incomplete: a line end missing, a quote open, JSON that does not parse.
TableReadBack ReadTableBack(QIODevice& file, OutputFormat format);

// The CSV or JSON Lines table in a file, one record per identifier. A record is appended and
// synced; one that replaces a failed lookup's record, or whose rows bring new labels (widening
// the CSV table), has the file written anew beside the old one and renamed over it. Only one run
// writes a file at a time (a lock file beside it).
class OutputFile : public OutputTable {
public:
    struct Options {
        OutputFormat format = OutputFormat::Csv;
        bool resume = false; // read an existing table back and go on with it
        bool lock = true;
        WaitNotice notice; // while another program holds the file open
        // Refuse to start a new table over one that holds records (a re-run that forgot
        // --resume), rather than replacing it.
        bool refuseResults = false;
    };

    // A new table (a CSV one holding its header); with `resume`, an existing table read back: an
    // incomplete last record is dropped (its identifier is looked up again), every other record
    // kept as it is. Empty and an error text when neither can be done.
    static std::unique_ptr<OutputFile> Open(const QString& path, Options options, QString& error);

    bool Holds(const QString& identifier) const override;
    QString Write(const BatchRecord& record) override;

    QStringList Notes() const override { return notes_; }

private:
    OutputFile(const QString& path, Options options);
    QString Refusal() const;
    QString Start();
    QString ReadBack();
    QString Rewrite(const QString& replaced, const QByteArray& line, qsizetype newColumns);
    QByteArray Header() const;
    QString Key(const QString& identifier) const;

    Options options_;
    RecordFile file_;
    std::unique_ptr<FileLock> lock_;
    LabelColumns columns_;
    QHash<QString, bool> answered_; // each record's identifier as written: was it answered?
    QStringList notes_;
};

} // namespace xjt::batch
