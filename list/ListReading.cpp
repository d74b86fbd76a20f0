#include "ListReading.h"

#include "batch/CsvReader.h"
#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"
#include "batch/InputSource.h"
#include "batch/ListSource.h"
#include "batch/XlsxList.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>

namespace xjt::list {

using namespace batch;

namespace {

constexpr int kPreviewRows = 8;
// Beyond this many columns of a workbook the user is not shown more: a list is a column or two.
constexpr int kPreviewColumns = 26;

int Widest(const PreviewRows& rows) {
    int widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, static_cast<int>(row.size()));
    return widest;
}

// The core's reading (batch/ListSource), as the window takes it.
ReadList Taken(const ListRead& list) {
    return {list.identifiers, list.notes, list.error, false};
}

ReadList Cancelled() {
    ReadList read;
    read.cancelled = true;
    return read;
}

// Rows 1 to kPreviewRows of one column of a workbook, blank cells kept so that the columns line
// up.
QStringList SheetColumn(const QString& columnText) {
    QByteArray utf8 = columnText.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    QStringList cells;
    while (cells.size() < kPreviewRows) {
        const std::optional<CsvRecord> record = reader.Next();
        if (!record)
            break;
        cells << (record->fields.isEmpty() ? QString() : QString::fromUtf8(record->fields[0]));
    }
    return cells;
}

PreviewRows SheetPreview(const QByteArray& bytes) {
    PreviewRows rows;
    for (int column = 1; column <= kPreviewColumns; ++column) {
        const QStringList cells = SheetColumn(ReadXlsxList(bytes, column).text);
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.isEmpty(); }))
            break;
        for (qsizetype row = 0; row < cells.size(); ++row) {
            if (rows.size() <= row)
                rows.resize(row + 1);
            rows[row].resize(column - 1);
            rows[row] << cells[row];
        }
    }
    rows.removeIf([](const QStringList& row) { return row.join(QString()).trimmed().isEmpty(); });
    return rows;
}

std::optional<int> ColumnOf(const PreviewRows& preview, const ColumnChooser& choose) {
    return Widest(preview) > 1 ? choose(preview) : std::optional<int>(1);
}

ReadList ReadWorkbook(const QString& name, const QByteArray& bytes, const ColumnChooser& choose) {
    const std::optional<int> column = ColumnOf(SheetPreview(bytes), choose);
    if (!column)
        return Cancelled();
    return Taken(batch::ReadList(bytes, name, *column));
}

} // namespace

ReadList ReadListText(const QString& text, const ColumnChooser& choose) {
    const std::optional<int> column = ColumnOf(FirstRecords(text, kPreviewRows), choose);
    if (!column)
        return Cancelled();
    return Taken(batch::ReadListText(text, {}, *column));
}

ReadList ReadListFile(const QString& path, const ColumnChooser& choose) {
    const InputBytes input = ReadInput(path);
    if (!input.error.isEmpty())
        return {{}, {}, input.error, false};
    const QString name = QFileInfo(path).fileName();
    if (LooksLikeZip(input.bytes))
        return ReadWorkbook(name, input.bytes, choose);
    const std::optional<QString> text = DecodeInput(input.bytes);
    if (!text)
        return {{}, {}, UndecodableListError(name), false};
    const std::optional<int> column = ColumnOf(FirstRecords(*text, kPreviewRows), choose);
    if (!column)
        return Cancelled();
    return Taken(batch::ReadListText(*text, name, *column));
}

} // namespace xjt::list
