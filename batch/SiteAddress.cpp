#include "SiteAddress.h"

#include "SitePattern.h"

#include <QRegularExpression>

namespace xjt::batch {

bool IsSiteAddress(const QString& address) {
    static const QRegularExpression rule(QString::fromUtf16(settings::kSiteAddressPattern));
    return rule.match(address).hasMatch();
}

} // namespace xjt::batch
