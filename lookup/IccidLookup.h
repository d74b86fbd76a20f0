#pragma once

#include "LookupSummary.h"

#include <QString>
#include <QStringView>

namespace xjt {

struct LookupContext;

// The ICCID lookup behind ICCID归属查询: the China Unicom offer, token page, query, result rows.
// The window reads the pane; the summary tells a program without one how the lookup ended.
LookupSummary RunIccidLookup(const LookupContext& context);
// The same with `parse` reading the result page in place of ParseIccidResult.
LookupSummary RunIccidLookup(const LookupContext& context, QString (&parse)(QStringView));

} // namespace xjt
