#pragma once

#include "batch/ListSheet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace xjt::batch {
class StopFlag;
}

namespace xjt::list {

// A list as the window takes it in, read by the batch core as xunjitong-batch reads it.
struct ReadList {
    QStringList identifiers;
    QStringList notes; // lines left out and why, in the batch program's words
    QString error;     // why no list came; empty also when the user cancelled the column choice
    bool cancelled = false;
    QStringList lostZeros;  // 14-digit IMEIs that seem to have lost their leading 0, as read
    batch::ListSheet sheet; // the list's own rows, which the export gives back
    QString path;           // the list's file, absolute; empty for a paste
};

// The first rows of the list, field by field, as the user sees them to pick the column.
using PreviewRows = QList<QStringList>;
// Which column (from 1) holds the identifiers; nothing when the user cancels.
using ColumnChooser = std::function<std::optional<int>(const PreviewRows& firstRows)>;

// A list brought in, before its column is chosen: reading one takes two steps, so that the
// column can be asked for between them (and the slow steps can run away from the window).
struct OpenedList {
    QString name;        // the file's name; empty for a paste
    QString path;        // the file, absolute; empty for a paste
    QByteArray workbook; // a workbook's bytes; empty for a text list
    QString text;        // a text list's text
    PreviewRows preview; // its first rows
    QString error;       // why it cannot be read; then nothing else is set
};

// A .txt, .csv or .xlsx file.
OpenedList OpenListFile(const QString& path);
// Text pasted from the clipboard (Excel gives a column as lines, several as tab-separated).
OpenedList OpenListText(QString text);
// The column to read, asking `choose` only when the list's rows have several fields.
std::optional<int> ColumnToRead(const OpenedList& list, const ColumnChooser& choose);
// The identifiers of column `column`; a workbook's read ends soon after `stop` is raised (then
// `cancelled`).
ReadList ReadColumn(const OpenedList& list, int column, const batch::StopFlag* stop = nullptr);
// The steps in one call, on the caller's thread.
ReadList ReadListFile(const QString& path, const ColumnChooser& choose);

} // namespace xjt::list
