#pragma once

#include "batch/OutputFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;

namespace xjt::list {

class RunJournal;

// The run's records written to `path` by the batch core's own writers, byte for byte the table
// xunjitong-batch writes for them. Empty on success, otherwise what went wrong.
QString ExportTable(const RunJournal& journal, const QString& path, batch::OutputFormat format);

// Rows of cells for the clipboard: tab-separated text, and an HTML table whose cells are text
// (mso-number-format), so that Excel keeps an identifier's digits instead of making a number.
std::unique_ptr<QMimeData> RowsForClipboard(const QList<QStringList>& rows);

} // namespace xjt::list
