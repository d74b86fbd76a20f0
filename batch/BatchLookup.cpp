/*
 * Makes one lookup with a pane and an offer collector that live only for this call, then gathers
 * what they caught into a BatchRecord.
 */
#include "BatchLookup.h"

#include "CollectingPane.h"
#include "DeviceLookup.h"
#include "IccidLookup.h"
#include "LookupContext.h"
#include "OfferCollector.h"
#include "ResultRows.h"
#include "StopFlag.h"

namespace xjt::batch {

BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const StopFlag& stop) {
    CollectingPane pane;
    OfferCollector offers(site.serviceBaseUrl);
    // The context holds callbacks that refer to this call's parameters, so it must not outlive the
    // call.
    const LookupContext context{pane, offers, site.queryBaseUrl, [&] { return identifier; },
                                [&] { stop.ThrowIfRaised(); }};
    const LookupSummary summary =
        kind == IdentifierKind::Iccid ? RunIccidLookup(context) : RunDeviceLookup(context);

    BatchRecord record;
    record.identifier = identifier;
    record.kind = kind;
    record.checkDigit =
        kind == IdentifierKind::Device ? ImeiCheckDigit(identifier) : CheckDigit::NotImei;
    record.outcome = summary.outcome;
    // The result text is read according to the outcome: table rows or a notice. Any other outcome
    // leaves both fields empty.
    if (summary.outcome == LookupOutcome::Rows)
        record.rows = SplitResultRows(summary.resultText);
    if (summary.outcome == LookupOutcome::Notice)
        record.notice = summary.resultText.trimmed();
    record.offerUrl = offers.OfferedUrl();
    record.paneLines = pane.Lines();
    return record;
}

} // namespace xjt::batch
