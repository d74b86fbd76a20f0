#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The pages of the demo lookup site, as a Chinese site would send them.
namespace xjt::demo {

QString DeviceTokenPage(const QString& token);
QString IccidTokenPage(const QString& token);
// The result page for an IMEI or serial number: rows, or one of the site's notices.
QString DeviceResultPage(const QString& imeiOrSerial);
// The device the watch's demo follows: its answer moves on with every lookup of it.
inline constexpr char16_t kWatchDemoDevice[] = u"359000000000015";
// The watch demo device's result page for its `lookup`-th lookup (from 0): its ICCID, FaceTime
// number and activation time change from one lookup to the next, and from the fourth lookup on
// the page is the replaced-product notice.
QString WatchDemoResultPage(int lookup);
QString IccidResultPage(const QString& iccid, const QString& token);
QString ServicePage(const QString& key);
QString BadTokenPage();

// Label/value rows, as a result page lists them.
using Rows = std::vector<std::pair<QString, QString>>;
// The table of a device result page with these rows, in the site's markup (tests build their
// result pages with it too).
QString DeviceRowsTable(const Rows& rows);

// GBK bytes, the way the lookup site encodes its pages.
QByteArray Gbk(const QString& text);

} // namespace xjt::demo
