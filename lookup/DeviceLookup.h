#pragma once

#include "LookupSummary.h"
#include "text/DeviceParser.h"

#include <QStringView>

namespace xjt {

struct LookupContext;

// The device lookup behind 苹果信息查询: token page, form post, result rows into the pane. The
// window reads the pane; the summary tells a program without one how the lookup ended.
LookupSummary RunDeviceLookup(const LookupContext& context);
// The same with `parse` reading the result page in place of ParseDeviceResult.
LookupSummary RunDeviceLookup(const LookupContext& context, DeviceResult (&parse)(QStringView));

} // namespace xjt
