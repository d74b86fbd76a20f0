#include "lookup/DeviceLookup.h"

#include "lookup/DeviceParser.h"
#include "lookup/LookupAbandoned.h"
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

    const TokenStep tokenStep = TakeToken(client, context.queryBaseUrl);
    if (tokenStep.outcome != TokenStep::Outcome::Token) {
        ReportTokenFailure(context.pane, tokenStep.outcome);
        return;
    }
    const QString& token = tokenStep.token;
    fields << QStringLiteral("qm_token=") + token
           << QStringLiteral("postsn=") + context.readField();

    QString result;
    try {
        const QString page = client.Post(context.queryBaseUrl + QStringLiteral("result/"), fields);
        result = ParseDeviceResult(page, context.offers);
    } catch (const LookupAbandoned&) {
        throw;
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
    } catch (const LookupAbandoned&) {
        return; // the user has gone: nothing more is written
    } catch (...) {
        // A click handler must never let a failure reach the window.
    }
    context.pane.AddLine(kLookupEndLine.toString());
}

} // namespace xjt
