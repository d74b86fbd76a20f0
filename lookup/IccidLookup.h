#pragma once

namespace xjt {

struct LookupContext;

// The ICCID lookup behind ICCID归属查询: the China Unicom offer, token page, query, result rows.
void RunIccidLookup(const LookupContext& context);

} // namespace xjt
