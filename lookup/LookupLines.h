#pragma once

#include <QStringView>

// Lines the lookups write besides what the site's pages give.
namespace xjt {

inline constexpr QStringView kNetworkFailureLine = u"网络异常请稍后再试";
inline constexpr QStringView kLookupEndLine = u"查询结束";
inline constexpr QStringView kNewVersionLine =
    u"软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版";

} // namespace xjt
