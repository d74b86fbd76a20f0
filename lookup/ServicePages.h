#pragma once

#include <QString>
#include <QUrl>

namespace xjt {

// The address of the service site's page for `key` ("iphone", "find", "repair", "iccid").
QUrl ServicePageUrl(const QString& serviceBaseUrl, const QString& key);

} // namespace xjt
