#include "LookupSummary.h"

#include "ResultReport.h"

namespace xjt {

LookupSummary TokenFailureSummary(TokenStep::Outcome outcome) {
    return {outcome == TokenStep::Outcome::NoToken ? LookupOutcome::NoToken
                                                   : LookupOutcome::NetworkFailure,
            {}};
}

LookupSummary ResultSummary(bool pageCame, const QString& resultText, bool notice) {
    if (!pageCame)
        return {LookupOutcome::NetworkFailure, {}};
    if (ReaderFoundNothing(resultText))
        return {LookupOutcome::NoRows, {}};
    return {notice ? LookupOutcome::Notice : LookupOutcome::Rows, resultText};
}

} // namespace xjt
