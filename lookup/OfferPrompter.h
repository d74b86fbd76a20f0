#pragma once

#include <QString>

namespace xjt {

// Puts a paid follow-up to the user; on Yes the matching service page opens.
class OfferPrompter {
public:
    virtual ~OfferPrompter() = default;
    virtual void OfferPrompt(const QString& question, const QString& key) = 0;
};

inline const QString kRepairOfferQuestion =
    QStringLiteral("系统检测您的手机已经被送去售后维修更换新IMEI，是否需要使用付费继续查询!");
inline const QString kRepairOfferKey = QStringLiteral("repair");
inline const QString kIccidOfferQuestion =
    QStringLiteral("系统检测到您的ICCID归属于中国联通，是否需要付费查询号码服务");
inline const QString kIccidOfferKey = QStringLiteral("iccid");

} // namespace xjt
