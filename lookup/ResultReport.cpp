/*
 * Writes a lookup's result, or the reason its token step failed, to the pane.
 */
#include "ResultReport.h"

#include "LookupLines.h"
#include "ResultPane.h"
#include "TextOps.h"

namespace xjt {

void ReportResult(ResultPane& pane, const QString& result,
                  std::initializer_list<QStringView> remarks) {
    // The result is replaced by the new-version line, and the remarks are left out.
    if (result == kErr) {
        pane.AddLine(kNewVersionLine.toString());
        return;
    }
    pane.AddLine({});
    pane.AddLine(result);
    for (QStringView remark : remarks)
        pane.AddLine(remark.toString());
    pane.AddLine({});
}

void ReportTokenFailure(ResultPane& pane, TokenStep::Outcome outcome) {
    // Each outcome other than RequestFailed, NoToken for one, gives the new-version line.
    pane.AddLine(
        (outcome == TokenStep::Outcome::RequestFailed ? kNetworkFailureLine : kNewVersionLine)
            .toString());
}

} // namespace xjt
