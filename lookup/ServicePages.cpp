/*
 * Joins base and key unescaped; strict parsing makes malformed addresses invalid.
 */
#include "ServicePages.h"

namespace xjt {

QUrl ServicePageUrl(const QString& serviceBaseUrl, const QString& key) {
    return QUrl(serviceBaseUrl + QStringLiteral("url.asp?buy=") + key, QUrl::StrictMode);
}

} // namespace xjt
