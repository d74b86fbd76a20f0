#include "BatchLookup.h"

#include "lookup/DeviceLookup.h"
#include "lookup/IccidLookup.h"
#include "lookup/LookupAbandoned.h"
#include "lookup/LookupContext.h"
#include "lookup/ServicePages.h"

#include <algorithm>
#include <thread>

namespace xjt::batch {

using namespace std::chrono_literals;

namespace {

// The rows of a result text: its lines (CR LF) split at their first ":". A value may hold a
// line break of its own (the site wraps long values), so a line without ":" goes on the value
// before it; empty lines are none.
std::vector<Row> SplitResultRows(const QString& resultText) {
    std::vector<Row> rows;
    for (QStringView line : QStringView(resultText).split(u"\r\n")) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 && !rows.empty())
            rows.back().second += QStringLiteral("\r\n") + line.toString();
        else if (colon < 0)
            rows.emplace_back(line.toString(), QString());
        else
            rows.emplace_back(line.left(colon).toString(), line.sliced(colon + 1).toString());
    }
    return rows;
}

} // namespace

void StopFlag::ThrowIfRaised() const {
    if (Raised())
        throw LookupAbandoned{};
}

bool StopFlag::Pause(std::chrono::milliseconds pause) const {
    // A signal handler may only set the flag, so the pause looks at it in short steps.
    constexpr auto kStep = 20ms;
    const auto end = std::chrono::steady_clock::now() + pause;
    while (!Raised()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= 0ms)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kStep));
    }
    return false;
}

void CollectingPane::Clear() {
    text_.clear();
    cut_.Restart();
}

// The line and its break cut apart, as one: a page's whole result is not copied to add a break.
void CollectingPane::AddLine(const QString& line) {
    text_ += cut_.Shown(line);
    text_ += cut_.Shown(u"\r\n");
}

void CollectingPane::ReplaceText(const QString& text) {
    cut_.Restart();
    text_ = cut_.Shown(text);
}

QStringList CollectingPane::Lines() const {
    QStringList lines = text_.split(QStringLiteral("\r\n"));
    if (text_.endsWith(QStringLiteral("\r\n")))
        lines.removeLast();
    return lines;
}

void OfferCollector::OfferPrompt(const QString& /*question*/, const QString& key) {
    offeredUrl_ = ServicePageUrl(base_, key).toString();
}

BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const StopFlag& stop) {
    return LookUp(identifier, kind, site, [&] { stop.ThrowIfRaised(); });
}

BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const std::function<void()>& whileWaiting) {
    CollectingPane pane;
    OfferCollector offers(site.serviceBaseUrl);
    const LookupContext context{
        pane,         offers,          site.queryBaseUrl, [&] { return identifier; },
        whileWaiting, site.readTimeout};
    const LookupSummary summary =
        kind == IdentifierKind::Iccid ? RunIccidLookup(context) : RunDeviceLookup(context);

    BatchRecord record;
    record.identifier = identifier;
    record.kind = kind;
    record.checkDigit =
        kind == IdentifierKind::Device ? ImeiCheckDigit(identifier) : CheckDigit::NotImei;
    record.outcome = summary.outcome;
    // The result text within the pane's bounds: a few dozen rows of a real page stay whole.
    const QString resultText = PaneCut().Shown(summary.resultText);
    if (summary.outcome == LookupOutcome::Rows)
        record.rows = SplitResultRows(resultText);
    if (summary.outcome == LookupOutcome::Notice)
        record.notice = resultText.trimmed();
    record.offerUrl = offers.OfferedUrl();
    record.paneLines = pane.Lines();
    return record;
}

} // namespace xjt::batch
