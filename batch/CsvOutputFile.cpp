/*
 * Keeps a CSV table on disk in step with the records, adding columns as new labels turn up. Open
 * either starts a file with a bare header or reads an existing one back; after that, columns_
 * mirrors the header and identifiers_ the first column. Write adds a record's labels first and
 * then chooses between appending one line and rewriting the file.
 */
#include "CsvOutputFile.h"

#include "CsvFields.h"
#include "CsvRecordReader.h"
#include "CsvTable.h"

#include <QFile>
#include <QSaveFile>

namespace xjt::batch {

CsvOutputFile::CsvOutputFile(QString path)
    : path_(std::move(path)) {}

std::unique_ptr<CsvOutputFile> CsvOutputFile::Open(const QString& path, bool resume,
                                                   QString& error) {
    std::unique_ptr<CsvOutputFile> table(new CsvOutputFile(path));
    // With resume but no file yet, a new table is started.
    error = resume && QFile::exists(path) ? table->ReadBack() : table->Start();
    if (!error.isEmpty())
        table.reset();
    return table;
}

QString CsvOutputFile::Start() {
    // QSaveFile replaces the old file only at commit, so a failure before that leaves it as it
    // was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return CannotWriteMessage(path_, file.errorString());
    file.write(kUtf8Bom);
    file.write(CsvHeader({}));
    if (!file.commit())
        return CannotWriteMessage(path_, file.errorString());
    return {};
}

QString CsvOutputFile::ReadBack() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取输出文件 %1：%2").arg(path_, file.errorString());
    CsvRecordReader reader(file);
    const QByteArray header = reader.Next().value_or(QByteArray());
    const QStringList fixed = FixedColumns();
    // The three bytes cut off are the UTF-8 byte-order mark. A header without it, or an empty
    // file, gives no columns and is refused below.
    const QStringList columns = header.startsWith(kUtf8Bom)
                                    ? SplitCsvLine(QString::fromUtf8(header.sliced(3)))
                                    : QStringList();
    if (columns.mid(0, fixed.size()) != fixed)
        return QStringLiteral("输出文件 %1 不是本程序写的表格，不能接着写").arg(path_);
    // Whatever follows the fixed columns is a label from an earlier run, kept in its order.
    columns_ = LabelColumns(columns.mid(fixed.size()));
    while (const std::optional<QByteArray> record = reader.Next())
        identifiers_.insert(SplitCsvLine(QString::fromUtf8(*record)).value(0));
    return {};
}

bool CsvOutputFile::Holds(const QString& identifier) const {
    // The set holds identifiers as they stand in the file, so the one asked for must be guarded in
    // the same way before comparing.
    return identifiers_.contains(FormulaGuarded(identifier));
}

QString CsvOutputFile::Write(const BatchRecord& record) {
    // Taken before Add, since Widen needs to know how many columns the old records have.
    const qsizetype oldLabelCount = columns_.Labels().size();
    const bool widened = columns_.Add(record.rows);
    // Built after Add, so the line already has its fields for the new columns.
    const QByteArray line = CsvRecordLine(record, columns_.Labels());
    const QString error = widened ? Widen(oldLabelCount, line) : Append(line);
    // An identifier counts as held only once its record is in the file.
    if (error.isEmpty())
        identifiers_.insert(FormulaGuarded(record.identifier));
    return error;
}

// The records already written get an empty field for each new column.
QString CsvOutputFile::Widen(qsizetype oldLabelCount, const QByteArray& line) {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return CannotWriteMessage(path_, file.errorString());
    // One comma per new column: going from 3 labels to 5 adds two commas to each old record.
    const QByteArray padding(columns_.Labels().size() - oldLabelCount, ',');
    file.write(kUtf8Bom);
    file.write(CsvHeader(columns_.Labels()));
    {
        // Closed before the rename: Windows renames over no open file.
        QFile old(path_);
        if (!old.open(QIODevice::ReadOnly))
            return CannotWriteMessage(path_, old.errorString());
        CsvRecordReader reader(old);
        reader.Next(); // the old header
        // The record comes as raw bytes with its quotes closed, so commas can be added at its end
        // without parsing it.
        while (const std::optional<QByteArray> record = reader.Next())
            file.write(*record + padding + "\r\n");
    }
    file.write(line);
    if (!file.commit())
        return CannotWriteMessage(path_, file.errorString());
    return {};
}

QString CsvOutputFile::Append(const QByteArray& line) {
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return CannotWriteMessage(path_, file.errorString());
    // QFile buffers what it is given, so the flush is needed to learn of a write error here.
    if (file.write(line) != line.size() || !file.flush())
        return CannotWriteMessage(path_, file.errorString());
    return {};
}

} // namespace xjt::batch
