/*
 * Sorts finished records into answered and failed; a skipped one counts as answered.
 */
#include "BatchRecord.h"

namespace xjt::batch {

bool Answered(const BatchRecord& record) {
    return !record.outcome || *record.outcome == LookupOutcome::Rows ||
           *record.outcome == LookupOutcome::Notice;
}

} // namespace xjt::batch
