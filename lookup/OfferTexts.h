#pragma once

#include <QString>

// The two paid follow-ups: the question put to the user and the service page's key.
namespace xjt {

inline const QString kRepairOfferQuestion =
    QStringLiteral("系统检测您的手机已经被送去售后维修更换新IMEI，是否需要使用付费继续查询!");
inline const QString kRepairOfferKey = QStringLiteral("repair");
inline const QString kIccidOfferQuestion =
    QStringLiteral("系统检测到您的ICCID归属于中国联通，是否需要付费查询号码服务");
inline const QString kIccidOfferKey = QStringLiteral("iccid");

} // namespace xjt
