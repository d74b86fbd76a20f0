#include "SiteAddress.h"

#include "SitePattern.h"

#include <QRegularExpression>

namespace xjt::batch {

bool IsSiteAddress(const QString& address) {
    static const QRegularExpression rule(QString::fromUtf16(settings::kSiteAddressPattern));
    return rule.match(address).hasMatch();
}

QString SiteAddressError(const QString& option, const QString& address) {
    if (IsSiteAddress(address))
        return {};
    return QStringLiteral("--%1 %2 不是网站地址：要形如 http://主机[:端口]/ 或 "
                          "http://主机[:端口]/路径/ 的地址（以/结尾）")
        .arg(option, address);
}

} // namespace xjt::batch
