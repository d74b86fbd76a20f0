#include "DeviceLookup.h"

#include "AttemptRequest.h"
#include "DeviceParser.h"
#include "LookupContext.h"
#include "LookupFrame.h"
#include "LookupLines.h"
#include "OfferPrompter.h"
#include "OfferTexts.h"
#include "QueryClient.h"
#include "ResultPane.h"
#include "ResultReport.h"
#include "TokenStep.h"

#include <QStringList>

namespace xjt {

namespace {

// The form fields and the client live exactly as long as this call.
LookupSummary QueryAndReport(const LookupContext& context, DeviceResult (&parse)(QStringView)) {
    QStringList fields;
    QueryClient client(ClientOptionsFor(context));

    const TokenStep tokenStep = TakeToken(client, context.queryBaseUrl);
    if (tokenStep.outcome != TokenStep::Outcome::Token) {
        ReportTokenFailure(context.pane, tokenStep.outcome);
        return TokenFailureSummary(tokenStep.outcome);
    }
    // The field is read after the token request, so what is sent is the text it holds at this
    // point.
    fields << QStringLiteral("qm_token=") + tokenStep.token
           << QStringLiteral("postsn=") + context.readField();

    const std::optional<DeviceResult> parsed = AttemptRequest([&] {
        return parse(client.Post(context.queryBaseUrl + QStringLiteral("result/"), fields));
    });
    // The offer depends on a flag in the parsed result, so it can only come after the post, and it
    // is made before ReportResult is called.
    if (parsed && parsed->replacedProduct)
        context.offers.OfferPrompt(kRepairOfferQuestion, kRepairOfferKey);
    if (!parsed)
        context.pane.AddLine(kNetworkFailureLine.toString());
    ReportResult(context.pane, parsed ? parsed->text : QString(),
                 {u"系统友情提示：查询结果仅供参考，一切以苹果官网数据为准!",
                  u"如需帮助可以加入QQ群:507318264，与丢友讨论手机找回话题。"});
    return parsed ? ResultSummary(true, parsed->text, parsed->notice) : ResultSummary(false, {});
}

} // namespace

LookupSummary RunDeviceLookup(const LookupContext& context) {
    return RunDeviceLookup(context, ParseDeviceResult);
}

LookupSummary RunDeviceLookup(const LookupContext& context, DeviceResult (&parse)(QStringView)) {
    // The lambda holds context and parse by reference, so it must not be kept beyond this call.
    return RunLookupFrame(context, u"正在查询苹果信息",
                          [&] { return QueryAndReport(context, parse); });
}

} // namespace xjt
