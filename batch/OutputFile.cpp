#include "OutputFile.h"

#include "CsvReader.h"
#include "CsvTable.h"
#include "JsonLines.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace xjt::batch {

namespace {

TableReadBack ReadCsvBack(QIODevice& file) {
    TableReadBack table;
    CsvReader reader(file);
    const std::optional<CsvRecord> header = reader.Next();
    const QStringList fixed = FixedColumns();
    QStringList columns;
    if (header && header->EndsInCrLf() && header->raw.startsWith(kUtf8Bom)) {
        for (const QByteArray& field : header->fields)
            columns << QString::fromUtf8(field);
        if (columns[0].startsWith(QChar::ByteOrderMark))
            columns[0].remove(0, 1);
    }
    if (columns.mid(0, fixed.size()) != fixed) {
        table.error = QStringLiteral("不是本程序写的表格");
        return table;
    }
    table.labels = columns.mid(fixed.size());
    table.kept = header->raw.size();
    while (const std::optional<CsvRecord> record = reader.Next()) {
        const QString identifier = QString::fromUtf8(record->fields.value(0));
        if (!record->EndsInCrLf()) {
            // Only the last record can have been cut short; one in the middle that does not end
            // in CR LF is no record of this program's (a table saved again by an editor).
            if (reader.Next()) {
                table.error = QStringLiteral("第%1行不是本程序写的表格行").arg(record->line);
                return table;
            }
            table.torn = true;
            table.tornIdentifier = identifier;
            break;
        }
        const QString outcome = QString::fromUtf8(record->fields.value(3));
        table.answered.insert(identifier, AnsweredWords(outcome));
        table.kept = record->offset + record->raw.size();
    }
    return table;
}

TableReadBack ReadJsonLinesBack(QIODevice& file) {
    TableReadBack table;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        ++lineNumber;
        QJsonParseError parsed;
        const QJsonObject object = QJsonDocument::fromJson(line, &parsed).object();
        const QJsonValue identifier = object.value(QStringLiteral("identifier"));
        const bool complete = line.endsWith('\n');
        if (complete && line.trimmed().isEmpty()) {
            table.kept += line.size();
            continue;
        }
        const bool good = parsed.error == QJsonParseError::NoError && identifier.isString();
        if (!complete || (!good && file.atEnd())) {
            table.torn = true;
            const qsizetype quote = line.indexOf("\"identifier\":\"");
            if (quote >= 0)
                table.tornIdentifier = QString::fromUtf8(
                    line.sliced(quote + 14).left(line.indexOf('"', quote + 14) - quote - 14));
            break;
        }
        if (!good) {
            table.error = QStringLiteral("第%1行不是本程序写的 JSON Lines").arg(lineNumber);
            return table;
        }
        const QString status = object.value(QStringLiteral("status")).toString();
        table.answered.insert(
            identifier.toString(),
            AnsweredCode(status, object.value(QStringLiteral("outcome")).toString()));
        table.kept += line.size();
    }
    return table;
}

} // namespace

TableReadBack ReadTableBack(QIODevice& file, OutputFormat format) {
    return format == OutputFormat::Csv ? ReadCsvBack(file) : ReadJsonLinesBack(file);
}

OutputFile::OutputFile(const QString& path, Options options)
    : options_(std::move(options))
    , file_(path, options_.notice) {}

std::unique_ptr<OutputFile> OutputFile::Open(const QString& path, Options options, QString& error) {
    std::unique_ptr<OutputFile> table(new OutputFile(path, std::move(options)));
    if (table->options_.lock) {
        table->lock_ = LockOutput(path, error);
        if (!table->lock_)
            return nullptr;
    }
    error = table->options_.resume && QFile::exists(path) ? table->ReadBack() : table->Start();
    if (!error.isEmpty())
        table.reset();
    return table;
}

QByteArray OutputFile::Header() const {
    if (options_.format == OutputFormat::JsonLines)
        return {};
    return kUtf8Bom + CsvHeader(columns_.Labels());
}

QString OutputFile::Key(const QString& identifier) const {
    return options_.format == OutputFormat::Csv ? FormulaGuarded(identifier) : identifier;
}

QString OutputFile::Start() {
    return file_.Replace(Header());
}

QString OutputFile::ReadBack() {
    const QString& path = file_.Path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取输出文件 %1：%2").arg(path, file.errorString());
    const TableReadBack table = ReadTableBack(file, options_.format);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("无法读取输出文件 %1：%2").arg(path, file.errorString());
    if (!table.error.isEmpty())
        return QStringLiteral("输出文件 %1 %2，不能接着写").arg(path, table.error);
    file.close();
    columns_ = LabelColumns(table.labels);
    answered_ = table.answered;
    if (table.torn) {
        notes_ << (table.tornIdentifier.isEmpty()
                       ? QStringLiteral("输出文件最后一行不完整（上次运行中断了），已去掉")
                       : QStringLiteral("输出文件最后一行（%1）不完整（上次运行中断了），已去掉，"
                                        "将重新查询")
                             .arg(table.tornIdentifier));
        answered_.remove(table.tornIdentifier);
    }
    const qsizetype failures = std::count(answered_.cbegin(), answered_.cend(), false);
    if (failures > 0)
        notes_ << QStringLiteral("输出文件里有%1个号码上次查询失败，重新查询").arg(failures);
    return file_.Adopt(table.kept);
}

bool OutputFile::Holds(const QString& identifier) const {
    return answered_.value(Key(identifier), false);
}

QString OutputFile::Write(const BatchRecord& record) {
    const QString key = Key(record.identifier);
    const qsizetype oldLabelCount = columns_.Labels().size();
    const bool widened = options_.format == OutputFormat::Csv && columns_.Add(record.rows);
    const QByteArray line = options_.format == OutputFormat::Csv
                                ? CsvRecordLine(record, columns_.Labels())
                                : JsonLine(record);
    const QString error = widened || answered_.contains(key)
                              ? Rewrite(key, line, columns_.Labels().size() - oldLabelCount)
                              : file_.Append(line);
    if (error.isEmpty())
        answered_.insert(key, Answered(record));
    return error;
}

// The table written anew: the record of `replaced` takes the place of its old one (or comes
// last), and every other record gets an empty field for each of `newColumns`.
QString OutputFile::Rewrite(const QString& replaced, const QByteArray& line, qsizetype newColumns) {
    if (const QString changed = file_.CheckUnchanged(); !changed.isEmpty())
        return changed;
    const QString& path = file_.Path();
    // Closed before the rename: Windows renames over no open file.
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取输出文件 %1：%2").arg(path, old.errorString());
    const QByteArray padding(newColumns, ',');
    return file_.Replace([&](const RecordFile::Writer& write) -> QString {
        bool placed = false;
        const auto keep = [&](const QString& key, const QByteArray& raw) {
            if (key == replaced && !placed) {
                placed = true;
                return write(line);
            }
            if (padding.isEmpty())
                return write(raw);
            return write(raw.chopped(2) + padding + "\r\n");
        };
        QString error = write(Header());
        if (options_.format == OutputFormat::Csv) {
            CsvReader reader(old);
            reader.Next(); // the old header
            while (error.isEmpty()) {
                const std::optional<CsvRecord> record = reader.Next();
                if (!record)
                    break;
                error = keep(QString::fromUtf8(record->fields.value(0)), record->raw);
            }
        } else {
            while (error.isEmpty() && !old.atEnd()) {
                const QByteArray raw = old.readLine();
                const QJsonValue identifier =
                    QJsonDocument::fromJson(raw).object().value(QStringLiteral("identifier"));
                error = keep(identifier.toString(), raw);
            }
        }
        if (error.isEmpty() && old.error() != QFileDevice::NoError)
            error = QStringLiteral("无法读取输出文件 %1：%2").arg(path, old.errorString());
        if (error.isEmpty() && !placed)
            error = write(line);
        old.close();
        return error;
    });
}

} // namespace xjt::batch
