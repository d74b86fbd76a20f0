#pragma once

#include <QString>

namespace xjt::batch {

// A site's address as the build settings take it: "http://host[:port]/" or
// "http://host[:port]/path/", the port from 1 to 65535, every "%" an escape of two hex digits.
bool IsSiteAddress(const QString& address);
// The rule for the --site and --service-site options of both programs: empty when `address`
// is a site address, otherwise the one message that says so for `option` ("site").
QString SiteAddressError(const QString& option, const QString& address);

} // namespace xjt::batch
