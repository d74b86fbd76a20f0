#pragma once

#include <QStringView>

namespace xjt {

// What the page readers (ExtractToken, ParseDeviceResult, ParseIccidResult) return when their
// pattern finds nothing. Only the token step and the result report read it, comparing exactly;
// past them a missing token or result is an empty text beside the lookup's outcome.
inline constexpr QStringView kErr = u"Err";

} // namespace xjt
