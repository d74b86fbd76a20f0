/*
 * Prepares a lookup's request options and writes its result to the pane.
 */
#include "lookup/LookupSteps.h"

#include "lookup/ResultPane.h"
#include "lookup/TextOps.h"

namespace xjt {

QueryClientOptions ClientOptionsFor(const LookupContext& context) {
    QueryClientOptions options;
    options.refererUrl = context.queryBaseUrl;
    options.whileWaiting = context.whileWaiting;
    return options;
}

void ReportResult(ResultPane& pane, const QString& result,
                  std::initializer_list<QStringView> remarks) {
    // The error text itself never reaches the pane, and the remarks are dropped with it.
    if (result == kErr) {
        pane.AddLine(
            QStringLiteral("软件获取查询数据异常无法使用,请加入我们的QQ群:507318264获取新版"));
        return;
    }
    // With two remarks the pane gets five AddLine calls: empty, result, both remarks, empty.
    pane.AddLine({});
    pane.AddLine(result);
    for (QStringView remark : remarks)
        pane.AddLine(remark.toString());
    pane.AddLine({});
}

} // namespace xjt
