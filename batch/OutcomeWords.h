#pragma once

#include "BatchRecord.h"

#include <QString>

namespace xjt::batch {

// The table's 结果 column: the notice as the window words it, or a few words for the rest.
QString OutcomeWords(const BatchRecord& record);

// JSON's word for the outcome: "rows", "notice", "no-rows", "no-token", "network-failure",
// "skipped".
QString OutcomeCode(const BatchRecord& record);

} // namespace xjt::batch
