#pragma once

namespace xjt {

struct LookupContext;

// The device lookup behind 苹果信息查询: token page, form post, result rows into the pane.
void RunDeviceLookup(const LookupContext& context);

} // namespace xjt
