#include "ListSource.h"

#include "InputDecoding.h"
#include "InputSource.h"
#include "XlsxList.h"

#include <QHash>

#include <new>
#include <optional>

namespace xjt::batch {

namespace {

// Beyond this many columns of a workbook no identifiers are looked for: a list is a column or two.
constexpr int kFirstColumns = 26;

ListRead FromText(const QString& text, const QString& name, int textColumn, int shownColumn,
                  QStringList notes, ReadingChoices choices) {
    const IdentifierList list = ReadIdentifiers(text, textColumn, choices);
    ListRead read{list.identifiers, notes + list.notes, {},
                  list.lostZeros,   list.zerosRestored, list.sheet};
    if (read.identifiers.isEmpty())
        read.error = QStringLiteral("没有可查询的号码：%1第%2列里没有一个号码")
                         .arg(name.isEmpty() ? QString() : name + u' ')
                         .arg(shownColumn);
    return read;
}

// The workbook's rows put in place of the one column its text held, rows with nothing in that
// column kept as left out.
ListSheet WithWholeRows(const ListSheet& column, const QMap<int, QStringList>& rows,
                        int columnNumber) {
    if (rows.isEmpty())
        return column;
    QHash<int, ListRow> read;
    int headerLine = 0;
    for (const ListRow& row : column.rows)
        read.insert(row.line, row);
    ListSheet sheet;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        if (!column.header.isEmpty() && headerLine == 0 && !read.contains(row.key()) &&
            sheet.rows.isEmpty() && row.value().value(columnNumber - 1) == column.header.value(0)) {
            headerLine = row.key();
            sheet.header = row.value();
            continue;
        }
        ListRow kept = read.value(
            row.key(), ListRow{{}, {}, QStringLiteral("第%1列为空").arg(columnNumber), row.key()});
        kept.cells = row.value();
        sheet.rows << kept;
    }
    return sheet;
}

ListRead ReadFailed(QString error) {
    ListRead read;
    read.error = std::move(error);
    return read;
}

ListRead ListOutOfMemory() {
    return ReadFailed(QStringLiteral("内存不足，读不下这个清单"));
}

ListRead Read(const QByteArray& bytes, const QString& name, int column, ReadingChoices choices,
              const StopFlag* stop) {
    if (LooksLikeZip(bytes)) {
        const XlsxListText sheet = ReadXlsxList(bytes, column, stop);
        if (sheet.stopped) {
            ListRead stopped;
            stopped.stopped = true;
            return stopped;
        }
        if (!sheet.error.isEmpty())
            return ReadFailed(QStringLiteral("无法读取 %1：%2").arg(name, sheet.error));
        // The workbook's column comes as a text of one column.
        ListRead read = FromText(sheet.text, name, 1, column, sheet.notes, choices);
        read.sheet = WithWholeRows(read.sheet, sheet.rows, column);
        return read;
    }
    const std::optional<QString> text = DecodeInput(bytes);
    if (!text)
        return ReadFailed(UndecodableListError(name, bytes));
    return FromText(*text, name, column, column, {}, choices);
}

} // namespace

QString UndecodableListError(const QString& name, QByteArrayView bytes) {
    return QStringLiteral("无法读取 %1：%2").arg(name, UnreadableReason(bytes));
}

ListRead ReadListText(const QString& text, const QString& name, int column,
                      ReadingChoices choices) {
    try {
        return FromText(text, name, column, column, {}, choices);
    } catch (const std::bad_alloc&) {
        return ListOutOfMemory();
    }
}

ListRead ReadList(const QByteArray& bytes, const QString& name, int column, ReadingChoices choices,
                  const StopFlag* stop) {
    try {
        return Read(bytes, name, column, choices, stop);
    } catch (const std::bad_alloc&) {
        return ListOutOfMemory();
    }
}

QList<QStringList> FirstListRows(const QByteArray& bytes, int rows) {
    if (LooksLikeZip(bytes))
        return ReadXlsxPreview(bytes, rows, kFirstColumns).rows;
    return FirstRecords(DecodeInput(bytes).value_or(QString()), rows);
}

} // namespace xjt::batch
