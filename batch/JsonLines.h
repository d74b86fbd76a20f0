#pragma once

#include "BatchRecord.h"

#include <QByteArray>

namespace xjt::batch {

// One JSON object on one line, ending in LF: identifier, kind, checkDigit ("valid", "invalid" or
// null), outcome (the table's words), status (OutcomeCode), offer, rows as [label, value] pairs
// in page order, and pane, the pane's lines.
QByteArray JsonLine(const BatchRecord& record);

} // namespace xjt::batch
