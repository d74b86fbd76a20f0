/*
 * Accepts only a bare http root address.
 */
#include "SiteAddress.h"

#include <QUrl>

namespace xjt::batch {

bool IsSiteAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // port() is -1 when none is given, so only an explicit 0 fails here; without the final slash
    // the path is empty and fails.
    return url.isValid() && url.scheme() == QStringLiteral("http") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && url.path() == QStringLiteral("/") && !url.hasQuery() &&
           !url.hasFragment() && address.endsWith(u'/') && url.port() != 0;
}

} // namespace xjt::batch
