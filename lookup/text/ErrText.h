#pragma once

#include <QStringView>

namespace xjt {

// What the page readers (ExtractToken, ParseDeviceResult, ParseIccidResult) return when their
// pattern finds nothing. Of the lookups only the token step and the result report compare with
// it, exactly; past them a missing token or result is an empty text beside the lookup's outcome.
inline constexpr QStringView kErr = u"Err";

} // namespace xjt
