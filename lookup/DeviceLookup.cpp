#include "lookup/DeviceLookup.h"

#include "lookup/DeviceParser.h"
#include "lookup/LookupSteps.h"
#include "lookup/QueryClient.h"
#include "lookup/ResultPane.h"
#include "lookup/TokenFetch.h"

#include <QStringList>

namespace xjt {

namespace {

// The form fields and the client live exactly as long as this call.
void QueryAndReport(const LookupContext& context) {
    QStringList fields;
    QueryClient client(ClientOptionsFor(context));

    const QString token = FetchToken(client, context.queryBaseUrl);
    if (!TokenLetsLookupGoOn(token))
        return;
    fields << QStringLiteral("qm_token=") + token
           << QStringLiteral("postsn=") + context.readField();

    QString result;
    try {
        const QString page = client.Post(context.queryBaseUrl + QStringLiteral("result/"), fields);
        result = ParseDeviceResult(page, context.offers);
    } catch (...) {
        context.pane.AddLine(kNetworkFailureLine.toString());
    }
    ReportResult(context.pane, result,
                 {u"系统友情提示：查询结果仅供参考，一切以苹果官网数据为准!",
                  u"如需帮助可以加入QQ群:507318264，与丢友讨论手机找回话题。"});
}

} // namespace

void RunDeviceLookup(const LookupContext& context) {
    context.pane.Clear();
    context.pane.AddLine(QStringLiteral("正在查询苹果信息"));
    try {
        QueryAndReport(context);
    } catch (...) {
        // A click handler must never let a failure reach the window.
    }
    context.pane.AddLine(kLookupEndLine.toString());
}

} // namespace xjt
