#include "LookupFrame.h"

#include "AttemptRequest.h"
#include "LookupAbandoned.h"
#include "LookupContext.h"
#include "LookupLines.h"
#include "ResultPane.h"

namespace xjt {

LookupSummary RunLookupFrame(const LookupContext& context, QStringView openingLine,
                             const std::function<LookupSummary()>& body) {
    const LookupSummary failed{LookupOutcome::NetworkFailure, {}};
    try {
        context.pane.Clear();
        context.pane.AddLine(openingLine.toString());
        const LookupSummary summary = AttemptRequest(body).value_or(failed);
        context.pane.AddLine(kLookupEndLine.toString());
        return summary;
    } catch (const LookupAbandoned&) {
        return {LookupOutcome::Abandoned, {}}; // the user has gone: nothing more is written
    } catch (...) {
        return failed; // the pane itself failed, so nothing more can be written
    }
}

} // namespace xjt
