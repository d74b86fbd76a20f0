/*
 * Translates the end of the token step or of the second request into a LookupOutcome.
 */
#include "LookupSummary.h"

#include "TextOps.h"

namespace xjt {

LookupSummary TokenFailureSummary(TokenStep::Outcome outcome) {
    return {outcome == TokenStep::Outcome::NoToken ? LookupOutcome::NoToken
                                                   : LookupOutcome::NetworkFailure,
            {}};
}

LookupSummary ResultSummary(bool pageCame, const QString& resultText, bool notice) {
    // Tested first, so without a page even kErr counts as NetworkFailure.
    if (!pageCame)
        return {LookupOutcome::NetworkFailure, resultText};
    // Goes before the notice flag: kErr gives NoRows even when notice is true.
    if (resultText == kErr)
        return {LookupOutcome::NoRows, resultText};
    return {notice ? LookupOutcome::Notice : LookupOutcome::Rows, resultText};
}

} // namespace xjt
