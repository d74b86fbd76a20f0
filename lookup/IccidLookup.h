#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

struct LookupContext;

// The ICCID lookup behind ICCID归属查询: the China Unicom offer, token page, query, result rows.
void RunIccidLookup(const LookupContext& context);
// The same with `parse` reading the result page in place of ParseIccidResult.
void RunIccidLookup(const LookupContext& context, QString (&parse)(QStringView));

} // namespace xjt
