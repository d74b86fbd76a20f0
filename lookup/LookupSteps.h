#pragma once

#include "lookup/LookupContext.h"
#include "lookup/QueryClient.h"
#include "lookup/TokenFetch.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

// Steps that the device and the ICCID lookup share.
namespace xjt {

inline constexpr QStringView kNetworkFailureLine = u"网络异常请稍后再试";
inline constexpr QStringView kLookupEndLine = u"查询结束";
inline constexpr QStringView kNewVersionLine =
    u"软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版";

// The site sees the lookup's home page as the referrer of every request.
QueryClientOptions ClientOptionsFor(const LookupContext& context);

// Frames a result with its closing remarks, or asks for a new version when the site's pages no
// longer match what the tool expects.
void ReportResult(ResultPane& pane, const QString& result,
                  std::initializer_list<QStringView> remarks);

// Says why the lookup ends after its token step: the site could not be reached, or its page no
// longer carries what the tool expects.
void ReportTokenFailure(ResultPane& pane, TokenStep::Outcome outcome);

} // namespace xjt
