#include "IdentifierList.h"

#include "CsvReader.h"
#include "Identifier.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace xjt::batch {

namespace {

// Excel's "Unicode text" separates by tabs, and a comma in it is part of a cell.
char SeparatorOf(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    for (QStringView line : QStringView(text).split(lineEnd)) {
        const QString clean = CleanCell(line);
        if (!clean.isEmpty() && !clean.startsWith(u'#'))
            return line.contains(u'\t') ? '\t' : ',';
    }
    return ',';
}

QString CellOf(const CsvRecord& record, int column) {
    return column <= record.fields.size() ? CleanCell(QString::fromUtf8(record.fields[column - 1]))
                                          : QString();
}

// The cells left out for one reason: told as one note, with the first few line numbers.
struct Skipped {
    std::vector<int> lines;
    QString example;
};

QString SkippedNote(NotIdentifier reason, const Skipped& skipped, int column) {
    constexpr std::size_t kShown = 5;
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(kShown, skipped.lines.size()); ++i)
        numbers << QString::number(skipped.lines[i]);
    QString where = QStringLiteral("第%1行").arg(numbers.join(u'、'));
    if (skipped.lines.size() > kShown)
        where += QStringLiteral("等%1行").arg(skipped.lines.size());
    if (reason == NotIdentifier::Empty)
        return QStringLiteral("%1第%2列为空，已跳过").arg(where).arg(column);
    return QStringLiteral("%1不是号码（%2），已跳过：%3")
        .arg(where, NotIdentifierWords(reason), skipped.example);
}

} // namespace

IdentifierList ReadIdentifiers(const QString& text, int column) {
    IdentifierList list;
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, SeparatorOf(text));
    QSet<QString> seen;
    std::vector<NotIdentifier> order;
    std::map<NotIdentifier, Skipped> skipped;
    bool first = true;
    int repeats = 0;
    while (const std::optional<CsvRecord> record = reader.Next()) {
        const QString whole = CleanCell(QString::fromUtf8(record->raw));
        if (whole.isEmpty() || whole.startsWith(u'#'))
            continue;
        const QString cell = CellOf(*record, column);
        const NotIdentifier reason = CheckIdentifier(cell);
        // A column's title has no digit: "IMEI", "序列号".
        const bool header =
            first && reason != NotIdentifier::None && reason != NotIdentifier::Empty &&
            std::none_of(cell.cbegin(), cell.cend(), [](QChar ch) { return ch.isDigit(); });
        first = false;
        if (header) {
            list.notes << QStringLiteral("第%1行是表头，已跳过：%2").arg(record->line).arg(whole);
            continue;
        }
        if (reason != NotIdentifier::None) {
            Skipped& kind = skipped[reason];
            if (kind.lines.empty()) {
                order.push_back(reason);
                kind.example = cell;
            }
            kind.lines.push_back(record->line);
            continue;
        }
        if (seen.contains(cell)) {
            ++repeats;
            continue;
        }
        seen.insert(cell);
        list.identifiers << cell;
    }
    for (const NotIdentifier reason : order)
        list.notes << SkippedNote(reason, skipped[reason], column);
    if (repeats > 0)
        list.notes << QStringLiteral("%1个重复的号码只查询一次").arg(repeats);
    return list;
}

QList<QStringList> FirstRecords(const QString& text, int count) {
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, SeparatorOf(text));
    QList<QStringList> records;
    while (records.size() < count) {
        const std::optional<CsvRecord> record = reader.Next();
        if (!record)
            break;
        if (CleanCell(QString::fromUtf8(record->raw)).isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray& field : record->fields)
            fields << QString::fromUtf8(field);
        records << fields;
    }
    return records;
}

} // namespace xjt::batch
