#pragma once

#include "TokenStep.h"

#include <QString>

namespace xjt {

// How a lookup ended, told apart where the pane's lines cannot be: a token page without a token
// and a result page without rows write the same line.
enum class LookupOutcome {
    Rows,           // the result page gave label:value rows
    Notice,         // the result page was one of the site's notices
    NoRows,         // the result page matched no row (the site's layout changed)
    NoToken,        // the token page came without a usable token
    NetworkFailure, // the token request or the second request failed
    Abandoned,      // the user gave up while it waited
};

struct LookupSummary {
    LookupOutcome outcome = LookupOutcome::Abandoned;
    QString resultText; // the rows or the notice the parser returned; empty for any other outcome
};

// A lookup that ended after its token step.
LookupSummary TokenFailureSummary(TokenStep::Outcome outcome);

// A lookup that made its second request: no page came, or the parser gave `resultText`.
LookupSummary ResultSummary(bool pageCame, const QString& resultText, bool notice = false);

} // namespace xjt
