#pragma once

#include "OutputTable.h"
#include "RecordJournal.h"
#include "XlsxTable.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace xjt::batch {

// The Excel table. A zip cannot be appended to, so the records go to a journal (JSON Lines,
// synced after each record) and the workbook is made anew from it and renamed into place: after
// each record while that takes little of the run's time, and always at the end. A crash leaves
// the last workbook whole and the journal complete; --resume reads the journal. The journal stays
// beside the table, so that a later --resume can ask the failed lookups again.
class XlsxOutputFile : public OutputTable {
public:
    // What makes the table at a path from the journal's records; a workbook (WriteXlsxTable)
    // unless told otherwise (the dealer's list given back in any format, SheetTable).
    using TableMaker =
        std::function<QString(const QString& path, const RecordReplay&, const WaitNotice&)>;

    // The journal beside the workbook at `path`.
    static QString JournalPath(const QString& path);

    // The table in the file `path`: a new one, or with `resume` the one its journal holds. Empty
    // and an error text when neither can be done, or when `refuseResults` and a new table would
    // replace one whose journal holds records.
    static std::unique_ptr<XlsxOutputFile> Open(const QString& path, bool resume, QString& error,
                                                WaitNotice notice = {}, bool refuseResults = false,
                                                TableMaker make = {});
    // The table for standard output, or another stream named `where`: made whole at the end and
    // handed to `out` then.
    static std::unique_ptr<XlsxOutputFile> OpenForStream(ByteSink out, QString& error,
                                                         QString where = QStringLiteral("标准输出"),
                                                         TableMaker make = {});

    bool Holds(const QString& identifier) const override;
    QString Write(const BatchRecord& record) override;
    QString Finish() override;
    QStringList Notes() const override { return journal_->Notes(); }

private:
    XlsxOutputFile(QString path, ByteSink out);
    QString Remake();

    QString path_;
    ByteSink out_;        // set for standard output
    QString where_;       // what `out_` is, for its errors
    QTemporaryDir spool_; // the journal and the table, for standard output
    WaitNotice notice_;   // while another program holds the workbook open
    TableMaker make_;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<RecordJournal> journal_;
    QElapsedTimer sinceRemade_;
    qint64 remakeMs_ = 0; // how long the last workbook took to make
};

} // namespace xjt::batch
