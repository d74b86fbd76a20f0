#pragma once

#include "DiskFile.h"
#include "ListSheet.h"
#include "RecordJournal.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace xjt::batch {

// Hands every record of a table, in order, to the visitor; empty on success, otherwise what went
// wrong. The Excel table calls it twice.
using RecordReplay = std::function<QString(const RecordVisitor&)>;

// The sheet's name in the workbook.
inline constexpr char kXlsxSheetName[] = "查询结果";

// Writes the records as an Excel workbook at `path`, replacing it whole or not at all: the columns
// of the CSV table on one sheet, every value a text cell (nothing becomes a number, a date or a
// formula), the header bold and frozen with an autofilter, each column as wide as its text (up
// to a limit), the 付费查询页 address a link; labels past Excel's 16,384 columns are left out, the
// last header cell saying how many (the journal and the CSV table keep them); a workbook another
// program holds open (Excel, on Windows) is waited for, told through `notice`. The first replay
// finds the columns and their widths, the second writes the rows one at a time, so memory does not
// grow with the records. Empty on success, otherwise what went wrong.
QString WriteXlsxTable(const QString& path, const RecordReplay& replay,
                       const WaitNotice& notice = {});

// Rows of a table that gives the dealer's list back (ListSheet): the list's cells under
// `listColumns`, then the record's columns as above; the first of ours and the list's cells that
// are identifiers in the Text number format.
using SheetReplay = std::function<QString(const SheetRowVisitor&)>;
QString WriteXlsxTable(const QString& path, const QStringList& listColumns,
                       const SheetReplay& replay, const WaitNotice& notice = {});

// How many of Excel's character widths `text` takes: two for each wide (Chinese) character.
int DisplayWidth(QStringView text);

} // namespace xjt::batch
