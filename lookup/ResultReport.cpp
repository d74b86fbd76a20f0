#include "ResultReport.h"

#include "ErrText.h"
#include "LookupLines.h"
#include "ResultPane.h"

namespace xjt {

void ReportResult(ResultPane& pane, const QString& result,
                  std::initializer_list<QStringView> remarks) {
    if (ReaderFoundNothing(result)) {
        pane.AddLine(kNewVersionLine.toString());
        return;
    }
    pane.AddLine({});
    pane.AddLine(result);
    for (QStringView remark : remarks)
        pane.AddLine(remark.toString());
    pane.AddLine({});
}

bool ReaderFoundNothing(const QString& result) {
    return result == kErr;
}

void ReportTokenFailure(ResultPane& pane, TokenStep::Outcome outcome) {
    // Each outcome other than RequestFailed, NoToken for one, gives the new-version line.
    pane.AddLine(
        (outcome == TokenStep::Outcome::RequestFailed ? kNetworkFailureLine : kNewVersionLine)
            .toString());
}

} // namespace xjt
