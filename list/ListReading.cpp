#include "ListReading.h"

#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"
#include "batch/InputSource.h"
#include "batch/ListSource.h"
#include "batch/XlsxList.h"

#include <QFileInfo>

#include <algorithm>
#include <new>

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
    ReadList read;
    read.identifiers = list.identifiers;
    read.notes = list.notes;
    read.error = list.error;
    read.lostZeros = list.lostZeros;
    read.sheet = list.sheet;
    return read;
}

ReadList Failed(QString error) {
    ReadList read;
    read.error = std::move(error);
    return read;
}

ReadList Cancelled() {
    ReadList read;
    read.cancelled = true;
    return read;
}

std::optional<int> ColumnOf(const PreviewRows& preview, const ColumnChooser& choose) {
    return Widest(preview) > 1 ? choose(preview) : std::optional<int>(1);
}

ReadList ReadWorkbook(const QString& name, const QByteArray& bytes, const ColumnChooser& choose) {
    const XlsxPreview preview = ReadXlsxPreview(bytes, kPreviewRows, kPreviewColumns);
    if (!preview.error.isEmpty())
        return Failed(QStringLiteral("无法读取 %1：%2").arg(name, preview.error));
    const std::optional<int> column = ColumnOf(preview.rows, choose);
    if (!column)
        return Cancelled();
    return Taken(batch::ReadList(bytes, name, *column));
}

ReadList ReadText(const QString& text, const QString& name, const ColumnChooser& choose) {
    const std::optional<int> column = ColumnOf(FirstRecords(text, kPreviewRows), choose);
    if (!column)
        return Cancelled();
    return Taken(batch::ReadListText(text, name, *column));
}

ReadList ReadFile(const QString& path, const ColumnChooser& choose) {
    const InputBytes input = ReadInput(path);
    if (!input.error.isEmpty())
        return Failed(input.error);
    const QString name = QFileInfo(path).fileName();
    if (LooksLikeZip(input.bytes))
        return ReadWorkbook(name, input.bytes, choose);
    const std::optional<QString> text = DecodeInput(input.bytes);
    if (!text)
        return Failed(UndecodableListError(name, input.bytes));
    return ReadText(*text, name, choose);
}

ReadList OutOfMemory() {
    return Failed(QStringLiteral("内存不足，读不下这个清单"));
}

} // namespace

// Running out of memory on a list is said like any other reason it cannot be read.
ReadList ReadListText(const QString& text, const ColumnChooser& choose) {
    try {
        return ReadText(text, {}, choose);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

ReadList ReadListFile(const QString& path, const ColumnChooser& choose) {
    try {
        return ReadFile(path, choose);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

} // namespace xjt::list
