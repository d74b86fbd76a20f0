#pragma once

#include "BatchRecord.h"

#include <QString>

#include <vector>

namespace xjt::batch {

// The rows of a result text: its lines (CR LF) split at their first ":". A line without ":" is
// a label with an empty value; empty lines are none.
std::vector<Row> SplitResultRows(const QString& resultText);

} // namespace xjt::batch
