#pragma once

#include "batch/BatchRecord.h"

#include <QColor>
#include <QIcon>

namespace xjt::list {

// Each kind of record its own mark and colour, so that a list of 2000 rows reads at a glance:
// a check for records, a swap for a replaced board, a ring for a device never activated, a cross
// for an invalid number, a pause for the site's maintenance, a warning for a lookup that failed.
// The colours read on the program's dark style and on a light one.
QIcon MarkOf(batch::RecordKind kind);
QColor ColourOf(batch::RecordKind kind);

} // namespace xjt::list
