#pragma once

#include <QString>

namespace xjt::batch {

// A site's address as the build settings take it: "http://host[:port]/" or
// "http://host[:port]/path/", the port from 1 to 65535, every "%" an escape of two hex digits.
bool IsSiteAddress(const QString& address);

} // namespace xjt::batch
