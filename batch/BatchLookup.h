#pragma once

#include "BatchRecord.h"

#include <QString>

namespace xjt::batch {

class StopFlag;

struct LookupSite {
    QString queryBaseUrl;   // the lookup site's home page, ending in "/"
    QString serviceBaseUrl; // the base of the service pages offers point at
};

// One lookup exactly as the window makes it, its pane and offers kept for the table; abandoned
// at once when `stop` is raised.
BatchRecord LookUp(const QString& identifier, IdentifierKind kind, const LookupSite& site,
                   const StopFlag& stop);

} // namespace xjt::batch
