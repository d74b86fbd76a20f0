#pragma once

#include <QByteArray>
#include <QString>

// The pages of the demo lookup site, as a Chinese site would send them.
namespace xjt::demo {

QString DeviceTokenPage(const QString& token);
QString IccidTokenPage(const QString& token);
// The result page for an IMEI or serial number: rows, or one of the site's notices.
QString DeviceResultPage(const QString& imeiOrSerial);
QString IccidResultPage(const QString& iccid, const QString& token);
QString ServicePage(const QString& key);
QString BadTokenPage();

// GBK bytes, the way the lookup site encodes its pages.
QByteArray Gbk(const QString& text);

} // namespace xjt::demo
