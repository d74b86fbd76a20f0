#include "LookupFrame.h"

#include "LookupAbandoned.h"
#include "LookupContext.h"
#include "LookupLines.h"
#include "ResultPane.h"

namespace xjt {

void RunLookupFrame(const LookupContext& context, QStringView openingLine,
                    const std::function<void()>& body) {
    context.pane.Clear();
    context.pane.AddLine(openingLine.toString());
    try {
        body();
    } catch (const LookupAbandoned&) {
        return; // the user has gone: nothing more is written
    } catch (...) {
        // A click handler must never let a failure reach the window.
    }
    context.pane.AddLine(kLookupEndLine.toString());
}

} // namespace xjt
