#include "LookupFrame.h"

#include "LookupAbandoned.h"
#include "LookupContext.h"
#include "LookupLines.h"
#include "ResultPane.h"

namespace xjt {

LookupSummary RunLookupFrame(const LookupContext& context, QStringView openingLine,
                             const std::function<LookupSummary()>& body) {
    context.pane.Clear();
    context.pane.AddLine(openingLine.toString());
    LookupSummary summary{LookupOutcome::NetworkFailure, {}};
    try {
        summary = body();
    } catch (const LookupAbandoned&) {
        return {LookupOutcome::Abandoned, {}}; // the user has gone: nothing more is written
    } catch (...) {
        // A click handler must never let a failure reach the window.
    }
    context.pane.AddLine(kLookupEndLine.toString());
    return summary;
}

} // namespace xjt
