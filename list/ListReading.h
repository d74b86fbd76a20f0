#pragma once

#include "batch/ListSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace xjt::list {

// A list as the window takes it in, read by the batch core as xunjitong-batch reads it.
struct ReadList {
    QStringList identifiers;
    QStringList notes; // lines left out and why, in the batch program's words
    QString error;     // why no list came; empty also when the user cancelled the column choice
    bool cancelled = false;
    QStringList lostZeros;  // 14-digit IMEIs that seem to have lost their leading 0, as read
    batch::ListSheet sheet; // the list's own rows, which the export gives back
};

// The first rows of the list, field by field, as the user sees them to pick the column.
using PreviewRows = QList<QStringList>;
// Which column (from 1) holds the identifiers; nothing when the user cancels.
using ColumnChooser = std::function<std::optional<int>(const PreviewRows& firstRows)>;

// A .txt, .csv or .xlsx file; `choose` is asked only when its rows have several fields.
ReadList ReadListFile(const QString& path, const ColumnChooser& choose);
// Text pasted from the clipboard (Excel gives a column as lines, several as tab-separated).
ReadList ReadListText(const QString& text, const ColumnChooser& choose);

} // namespace xjt::list
