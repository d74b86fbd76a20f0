/*
 * Turns a stream of records into a table that is rebuilt whole from a journal. Open and
 * OpenForStream differ in where the pair of files lives and whether a byte sink is set; that sink
 * then decides how Write and Finish behave. Write appends to the journal and may call Remake,
 * which replays the journal through the table maker. Finish must come last, since it alone makes
 * sure the table has the latest records.
 */
#include "XlsxOutputFile.h"
#include "SystemError.h"

#include "DiskFile.h"
#include "OutputFile.h"
#include "XlsxTable.h"

#include <QFile>

namespace xjt::batch {

namespace {

// The workbook is made again after a record only when the time since it was last made is at
// least this many times what that took: a long list then spends at most a tenth of its run on it.
constexpr qint64 kRemakeSpacing = 10;

} // namespace

// The suffix is added, not swapped: list.xlsx gives list.xlsx.jsonl, so list.csv would have a
// journal of its own.
QString XlsxOutputFile::JournalPath(const QString& path) {
    return path + QStringLiteral(".jsonl");
}

XlsxOutputFile::XlsxOutputFile(QString path, ByteSink out)
    : path_(std::move(path))
    , out_(std::move(out))
    , make_([](const QString& at, const RecordReplay& replay, const WaitNotice& notice) {
        return WriteXlsxTable(at, replay, notice);
    }) {}

std::unique_ptr<XlsxOutputFile> XlsxOutputFile::Open(const QString& path, bool resume,
                                                     QString& error, WaitNotice notice,
                                                     bool refuseResults, TableMaker make) {
    // Through a link the workbook and its journal are the link's target's: the link stays a link.
    std::unique_ptr<XlsxOutputFile> table(new XlsxOutputFile(RealPath(path), {}));
    table->notice_ = std::move(notice);
    // An empty maker must not replace the default, as calling an empty std::function throws.
    if (make)
        table->make_ = std::move(make);
    table->lock_ = LockOutput(path, error);
    if (!table->lock_)
        return nullptr;
    const QString journal = JournalPath(table->path_);
    // With neither file there, a resume passes this check.
    if (resume && QFile::exists(path) && !QFile::exists(journal)) {
        error = QStringLiteral("找不到 %1 的记录文件 %2，不能接着写").arg(path, journal);
        return nullptr;
    }
    if (refuseResults && !resume && QFile::exists(journal)) {
        QFile file(journal);
        if (file.open(QIODevice::ReadOnly)) {
            const std::size_t records = ReadJournalBack(file).records.size();
            if (records > 0) {
                error = HoldsResultsMessage(path, static_cast<qsizetype>(records));
                return nullptr;
            }
        }
    }
    table->journal_ = RecordJournal::Open(journal, resume, error);
    if (!table->journal_)
        return nullptr;
    // Besides showing early that the table can be made, this starts the timer and sets the
    // duration that Write compares.
    error = table->Remake();
    if (!error.isEmpty())
        return nullptr;
    return table;
}

std::unique_ptr<XlsxOutputFile> XlsxOutputFile::OpenForStream(ByteSink out, QString& error,
                                                              QString where, TableMaker make) {
    std::unique_ptr<XlsxOutputFile> table(new XlsxOutputFile({}, std::move(out)));
    if (make)
        table->make_ = std::move(make);
    table->where_ = std::move(where);
    if (!table->spool_.isValid()) {
        error =
            QStringLiteral("无法建立临时文件：%1").arg(FileErrorWords(table->spool_.errorString()));
        return nullptr;
    }
    // Both files go when the object does, because QTemporaryDir removes its directory; journal_ is
    // declared after spool_ and so is destroyed first.
    table->path_ = table->spool_.filePath(QStringLiteral("table.xlsx"));
    table->journal_ = RecordJournal::Open(JournalPath(table->path_), false, error);
    if (!table->journal_)
        return nullptr;
    return table;
}

bool XlsxOutputFile::Holds(const QString& identifier) const {
    return journal_->Holds(identifier);
}

QString XlsxOutputFile::Write(const BatchRecord& record) {
    // The table is built from the journal alone, so the record must be there before Remake runs.
    if (const QString error = journal_->Append(record); !error.isEmpty())
        return error;
    // If the last make took 200 ms, records in the next 2000 ms only reach the journal. Testing
    // out_ first matters: for a stream the timer has not been started yet.
    if (out_ || sinceRemade_.elapsed() < remakeMs_ * kRemakeSpacing)
        return {};
    return Remake();
}

QString XlsxOutputFile::Finish() {
    if (const QString error = Remake(); !error.isEmpty())
        return error;
    if (!out_)
        return {};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取临时文件：%1").arg(FileErrorWords(file.errorString()));
    while (!file.atEnd()) {
        if (const QString error = out_(file.read(64 * 1024)); !error.isEmpty())
            return QStringLiteral("无法写入%1：%2").arg(where_, error);
    }
    return {};
}

QString XlsxOutputFile::Remake() {
    QElapsedTimer took;
    took.start();
    const QString error = make_(
        path_, [this](const RecordVisitor& visit) { return journal_->ForEach(visit); }, notice_);
    remakeMs_ = took.elapsed();
    // Started after the make, so the wait does not include the make itself; a failed make also
    // restarts it.
    sinceRemade_.start();
    return error;
}

} // namespace xjt::batch
