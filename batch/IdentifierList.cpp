#include "IdentifierList.h"

#include "CsvReader.h"
#include "Identifier.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace xjt::batch {

namespace {

// Excel's "Unicode text" separates by tabs, and a comma in it is part of a cell.
char SeparatorOf(const QString& text) {
    // Lines end at CR or LF, each on its own (no regular expression: see Identifier.cpp).
    qsizetype start = 0;
    for (qsizetype end = 0; end <= text.size(); ++end) {
        if (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            continue;
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = end + 1;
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

// Lines told together in one note: the first few line numbers and an example.
struct Lines {
    std::vector<int> lines;
    QString example;

    void Add(int line, const QString& firstExample) {
        if (lines.empty())
            example = firstExample;
        lines.push_back(line);
    }
    QString Where() const {
        constexpr std::size_t kShown = 5;
        QStringList numbers;
        for (std::size_t i = 0; i < std::min(kShown, lines.size()); ++i)
            numbers << QString::number(lines[i]);
        QString where = QStringLiteral("第%1行").arg(numbers.join(u'、'));
        if (lines.size() > kShown)
            where += QStringLiteral("等%1行").arg(lines.size());
        return where;
    }
};

QString SkippedNote(NotIdentifier reason, const Lines& skipped, int column) {
    if (reason == NotIdentifier::Empty)
        return QStringLiteral("%1第%2列为空，已跳过").arg(skipped.Where()).arg(column);
    return QStringLiteral("%1不是号码（%2），已跳过：%3")
        .arg(skipped.Where(), NotIdentifierWords(reason), skipped.example);
}

ListRow& AddRow(ListSheet& sheet, const CsvRecord& record) {
    QStringList cells;
    for (const QByteArray& field : record.fields)
        cells << QString::fromUtf8(field);
    sheet.rows << ListRow{cells, {}, {}, record.line};
    return sheet.rows.last();
}

} // namespace

IdentifierList ReadIdentifiers(const QString& text, int column, ReadingChoices choices) {
    IdentifierList list;
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, SeparatorOf(text));
    QSet<QString> seen;
    std::vector<NotIdentifier> order;
    std::map<NotIdentifier, Lines> skipped;
    Lines readAs;
    Lines lostZeros;
    bool first = true;
    int repeats = 0;
    while (const std::optional<CsvRecord> record = reader.Next()) {
        const QString whole = CleanCell(QString::fromUtf8(record->raw));
        if (whole.isEmpty())
            continue;
        ListRow& row = AddRow(list.sheet, *record);
        if (whole.startsWith(u'#')) {
            row.skipped = QStringLiteral("注释行");
            continue;
        }
        const QString written = CellOf(*record, column);
        QString cell = ReadAsWritten(written);
        const NotIdentifier reason = CheckIdentifier(cell);
        // A column's title has no digit: "IMEI", "序列号".
        const bool header =
            first && reason != NotIdentifier::None && reason != NotIdentifier::Empty &&
            std::none_of(cell.cbegin(), cell.cend(), [](QChar ch) { return ch.isDigit(); });
        first = false;
        if (header) {
            list.sheet.header = list.sheet.rows.takeLast().cells;
            list.notes
                << QStringLiteral("第%1行是表头，已跳过：%2").arg(record->line).arg(Excerpt(whole));
            continue;
        }
        if (reason != NotIdentifier::None) {
            if (!skipped.contains(reason))
                order.push_back(reason);
            skipped[reason].Add(record->line, Excerpt(cell));
            row.skipped = reason == NotIdentifier::Empty ? QStringLiteral("第%1列为空").arg(column)
                                                         : NotIdentifierWords(reason);
            continue;
        }
        if (cell != written)
            readAs.Add(record->line, QStringLiteral("%1 读作 %2").arg(written, cell));
        if (const std::optional<QString> imei = WithLostLeadingZero(cell)) {
            lostZeros.Add(record->line, QStringLiteral("%1 → %2").arg(cell, *imei));
            if (choices.restoreLeadingZeros) {
                cell = *imei;
                ++list.zerosRestored;
            } else if (!seen.contains(cell))
                list.lostZeros << cell;
        }
        row.identifier = cell;
        if (seen.contains(cell)) {
            ++repeats;
            continue;
        }
        seen.insert(cell);
        list.identifiers << cell;
    }
    if (!readAs.lines.empty())
        list.notes << QStringLiteral("%1去掉了号码里的空格、短横或前面的“IMEI:”等字样（如 %2）")
                          .arg(readAs.Where(), readAs.example);
    if (!lostZeros.lines.empty())
        list.notes << (choices.restoreLeadingZeros
                           ? QStringLiteral("%1的号码只有14位，已在前面补上0（如 %2）：补上后是"
                                            "校验位正确的 IMEI，开头的0是 Excel 去掉的")
                           : QStringLiteral("%1的号码只有14位，前面补上0就是校验位正确的 IMEI"
                                            "（如 %2）：可能是 Excel 把开头的0去掉了"))
                          .arg(lostZeros.Where(), lostZeros.example);
    for (const NotIdentifier reason : order)
        list.notes << SkippedNote(reason, skipped[reason], column);
    if (repeats > 0)
        list.notes << QStringLiteral("%1个重复的号码只查询一次").arg(repeats);
    return list;
}

LikelyColumn FindIdentifierColumn(const QList<QStringList>& rows) {
    int columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    LikelyColumn best;
    best.identifiers = -1;
    for (int column = 0; column < columns; ++column) {
        const auto count = std::count_if(rows.cbegin(), rows.cend(), [&](const QStringList& row) {
            return CheckIdentifier(ReadAsWritten(CleanCell(row.value(column)))) ==
                   NotIdentifier::None;
        });
        if (count > best.identifiers)
            best = {column + 1, static_cast<int>(count)};
    }
    best.identifiers = std::max(best.identifiers, 0);
    return best;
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
        // A cell is shown for picking its column: its start is enough.
        constexpr qsizetype kShownField = 200;
        for (const QByteArray& field : record->fields)
            fields << QString::fromUtf8(field.left(kShownField * 4)).left(kShownField);
        records << fields;
    }
    return records;
}

} // namespace xjt::batch
