#pragma once

#include "DiskFile.h"
#include "ListSheet.h"
#include "OutputFormat.h"
#include "RecordJournal.h"

#include <QString>

#include <functional>

namespace xjt::batch {

// Writes the dealer's list back at `path` with the answers beside it: the list's rows in its
// order, its own columns first (SheetColumns), then the columns of the table `format` writes for
// the row's record, a row left out kept with its reason and nothing of ours. CSV and the workbook
// have the list's cells as columns; a JSON Lines line is the record's object (JsonLine) with
// "list", the row's cells as an array, and "skipped", why it was not looked up ({"list", "skipped"}
// alone for a row left out). The file is replaced whole or not at all. Empty on success,
// otherwise what went wrong.
QString WriteSheetTable(const QString& path, OutputFormat format, const ListSheet& sheet,
                        const std::function<QString(const RecordVisitor&)>& records,
                        const WaitNotice& notice = {});

} // namespace xjt::batch
