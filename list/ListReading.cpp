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
    read.cancelled = list.stopped;
    return read;
}

OpenedList OpenFailed(QString error) {
    OpenedList opened;
    opened.error = std::move(error);
    return opened;
}

const QString kOutOfMemory = QStringLiteral("内存不足，读不下这个清单");

OpenedList OpenWorkbook(const QString& name, QByteArray bytes) {
    const XlsxPreview preview = ReadXlsxPreview(bytes, kPreviewRows, kPreviewColumns);
    if (!preview.error.isEmpty())
        return OpenFailed(QStringLiteral("无法读取 %1：%2").arg(name, preview.error));
    OpenedList opened;
    opened.name = name;
    opened.workbook = std::move(bytes);
    opened.preview = preview.rows;
    return opened;
}

OpenedList OpenText(QString text, const QString& name) {
    OpenedList opened;
    opened.name = name;
    opened.preview = FirstRecords(text, kPreviewRows);
    opened.text = std::move(text);
    return opened;
}

OpenedList OpenFile(const QString& path) {
    InputBytes input = ReadInput(path);
    if (!input.error.isEmpty())
        return OpenFailed(input.error);
    const QString name = QFileInfo(path).fileName();
    if (LooksLikeZip(input.bytes))
        return OpenWorkbook(name, std::move(input.bytes));
    std::optional<QString> text = DecodeInput(input.bytes);
    if (!text)
        return OpenFailed(UndecodableListError(name, input.bytes));
    return OpenText(std::move(*text), name);
}

} // namespace

// Running out of memory on a list is said like any other reason it cannot be read.
OpenedList OpenListText(QString text) {
    try {
        return OpenText(std::move(text), {});
    } catch (const std::bad_alloc&) {
        return OpenFailed(kOutOfMemory);
    }
}

OpenedList OpenListFile(const QString& path) {
    try {
        OpenedList opened = OpenFile(path);
        if (opened.error.isEmpty())
            opened.path = QFileInfo(path).absoluteFilePath();
        return opened;
    } catch (const std::bad_alloc&) {
        return OpenFailed(kOutOfMemory);
    }
}

std::optional<int> ColumnToRead(const OpenedList& list, const ColumnChooser& choose) {
    return Widest(list.preview) > 1 ? choose(list.preview) : std::optional<int>(1);
}

ReadList ReadColumn(const OpenedList& list, int column, const StopFlag* stop) {
    ReadList read = Taken(list.workbook.isEmpty()
                              ? batch::ReadListText(list.text, list.name, column)
                              : batch::ReadList(list.workbook, list.name, column, {}, stop));
    read.path = list.path;
    return read;
}

ReadList ReadListFile(const QString& path, const ColumnChooser& choose) {
    const OpenedList opened = OpenListFile(path);
    if (!opened.error.isEmpty()) {
        ReadList failed;
        failed.error = opened.error;
        return failed;
    }
    const std::optional<int> column = ColumnToRead(opened, choose);
    if (!column) {
        ReadList cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return ReadColumn(opened, *column);
}

} // namespace xjt::list
