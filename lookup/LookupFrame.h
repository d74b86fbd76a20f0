#pragma once

#include "LookupSummary.h"

#include <QStringView>

#include <functional>

namespace xjt {

struct LookupContext;

// Clears the pane, writes `openingLine`, runs `body` and ends with 查询结束, also when `body`
// fails. An abandoned lookup writes nothing more. Returns what `body` told of its end; a failure
// it let out counts as a network failure, and so does a pane that fails: nothing leaves the frame
// but its summary, as the window runs it from a click handler.
LookupSummary RunLookupFrame(const LookupContext& context, QStringView openingLine,
                             const std::function<LookupSummary()>& body);

} // namespace xjt
