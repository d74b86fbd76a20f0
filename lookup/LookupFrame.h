#pragma once

#include "LookupSummary.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The one place where a lookup's failures are caught. A failure turns into a line or a missing
// page; only LookupAbandoned passes, so that a closed window ends the lookup at once.
namespace xjt {

struct LookupContext;

// Clears the pane, writes `openingLine`, runs `body` and ends with 查询结束, also when `body`
// fails. An abandoned lookup writes nothing more. Returns what `body` told of its end; a failure
// it let out counts as a network failure.
LookupSummary RunLookupFrame(const LookupContext& context, QStringView openingLine,
                             const std::function<LookupSummary()>& body);

// The page `request` fetched, or nothing when it failed.
std::optional<QString> AttemptRequest(const std::function<QString()>& request);

} // namespace xjt
