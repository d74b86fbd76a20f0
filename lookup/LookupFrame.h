#pragma once

#include "LookupAbandoned.h"
#include "LookupSummary.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <utility>

// The one place where a lookup's failures are caught. A failure turns into a line or a missing
// page; only LookupAbandoned passes, so that a closed window ends the lookup at once.
namespace xjt {

struct LookupContext;

// Clears the pane, writes `openingLine`, runs `body` and ends with 查询结束, also when `body`
// fails. An abandoned lookup writes nothing more. Returns what `body` told of its end; a failure
// it let out counts as a network failure.
LookupSummary RunLookupFrame(const LookupContext& context, QStringView openingLine,
                             const std::function<LookupSummary()>& body);

// What `request` returned, or nothing when it failed; a request's step counts the reading of its
// reply too, so a failure while parsing the page is reported as a failed request.
template <typename Request>
auto AttemptRequest(Request&& request) -> std::optional<decltype(request())> {
    try {
        return std::forward<Request>(request)();
    } catch (const LookupAbandoned&) {
        throw;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace xjt
