#pragma once

#include <QString>

namespace xjt::batch {

// A lookup site's home page as the lookups take it: "http://host/" or "http://host:port/".
bool IsSiteAddress(const QString& address);

} // namespace xjt::batch
