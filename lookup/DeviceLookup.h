#pragma once

#include "DeviceParser.h"

#include <QStringView>

namespace xjt {

struct LookupContext;

// The device lookup behind 苹果信息查询: token page, form post, result rows into the pane.
void RunDeviceLookup(const LookupContext& context);
// The same with `parse` reading the result page in place of ParseDeviceResult.
void RunDeviceLookup(const LookupContext& context, DeviceResult (&parse)(QStringView));

} // namespace xjt
