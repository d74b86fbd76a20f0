#include "lookup/IccidLookup.h"

#include "lookup/FormEncoding.h"
#include "lookup/IccidParser.h"
#include "lookup/LookupAbandoned.h"
#include "lookup/LookupSteps.h"
#include "lookup/OfferPrompter.h"
#include "lookup/QueryClient.h"
#include "lookup/ResultPane.h"
#include "lookup/TokenFetch.h"

namespace xjt {

namespace {

constexpr QStringView kChinaUnicomPrefix = u"898601";

// Typed text goes into the query string encoded, so a space, "&" or "#" cannot change the request.
QString IccidQueryUrl(const QString& iccidPage, const QString& iccid, const QString& token) {
    return iccidPage + QStringLiteral("?s=") + QString::fromLatin1(FormEncode(iccid)) +
           QStringLiteral("&qm_token=") + QString::fromLatin1(FormEncode(token));
}

void QueryAndReport(const LookupContext& context) {
    QueryClient client(ClientOptionsFor(context));
    const QString iccidPage = context.queryBaseUrl + QStringLiteral("iccid/");

    const TokenStep tokenStep = TakeToken(client, iccidPage);
    if (tokenStep.outcome != TokenStep::Outcome::Token) {
        ReportTokenFailure(context.pane, tokenStep.outcome);
        return;
    }
    const QString& token = tokenStep.token;

    QString result;
    try {
        const QString page = client.Get(IccidQueryUrl(iccidPage, context.readField(), token));
        result = ParseIccidResult(page);
    } catch (const LookupAbandoned&) {
        throw;
    } catch (...) {
        context.pane.AddLine(kNetworkFailureLine.toString());
    }
    ReportResult(context.pane, result,
                 {u"由于现在移动,电信和联通的ICCID编码规则都比较混乱所以本查询结果仅供参考!"});
}

} // namespace

void RunIccidLookup(const LookupContext& context) {
    context.pane.Clear();
    context.pane.AddLine(QStringLiteral("正在查询归属地"));
    try {
        if (context.readField().startsWith(kChinaUnicomPrefix))
            context.offers.OfferPrompt(kIccidOfferQuestion, kIccidOfferKey);
        QueryAndReport(context);
    } catch (const LookupAbandoned&) {
        return; // the user has gone: nothing more is written
    } catch (...) {
        // A click handler must never let a failure reach the window.
    }
    context.pane.AddLine(kLookupEndLine.toString());
}

} // namespace xjt
