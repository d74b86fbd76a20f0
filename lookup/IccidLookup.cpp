#include "IccidLookup.h"

#include "AttemptRequest.h"
#include "FormEncoding.h"
#include "IccidParser.h"
#include "LookupContext.h"
#include "LookupFrame.h"
#include "LookupLines.h"
#include "OfferPrompter.h"
#include "OfferTexts.h"
#include "QueryClient.h"
#include "ResultPane.h"
#include "ResultReport.h"
#include "TokenStep.h"

namespace xjt {

namespace {

constexpr QStringView kChinaUnicomPrefix = u"898601";

// Typed text goes into the query string encoded, so a space, "&" or "#" cannot change the request.
QString IccidQueryUrl(const QString& iccidPage, const QString& iccid, const QString& token) {
    return iccidPage + QStringLiteral("?s=") + QString::fromLatin1(FormEncode(iccid)) +
           QStringLiteral("&qm_token=") + QString::fromLatin1(FormEncode(token));
}

LookupSummary QueryAndReport(const LookupContext& context, QString (&parse)(QStringView)) {
    QueryClient client(ClientOptionsFor(context));
    const QString iccidPage = context.queryBaseUrl + QStringLiteral("iccid/");

    const TokenStep tokenStep = TakeToken(client, iccidPage);
    if (tokenStep.outcome != TokenStep::Outcome::Token) {
        ReportTokenFailure(context.pane, tokenStep.outcome);
        return TokenFailureSummary(tokenStep.outcome);
    }

    // The view given to parse covers a reply that is gone after this statement, so parse has to
    // return text of its own.
    const std::optional<QString> result = AttemptRequest([&] {
        return parse(client.Get(IccidQueryUrl(iccidPage, context.readField(), tokenStep.token)));
    });
    // Only a missing result counts as a failure: an empty string from parse adds no network line
    // and is still summed up as a success.
    if (!result)
        context.pane.AddLine(kNetworkFailureLine.toString());
    ReportResult(context.pane, result.value_or(QString()),
                 {u"由于现在移动,电信和联通的ICCID编码规则都比较混乱所以本查询结果仅供参考!"});
    return ResultSummary(result.has_value(), result.value_or(QString()));
}

} // namespace

LookupSummary RunIccidLookup(const LookupContext& context) {
    return RunIccidLookup(context, ParseIccidResult);
}

LookupSummary RunIccidLookup(const LookupContext& context, QString (&parse)(QStringView)) {
    return RunLookupFrame(context, u"正在查询归属地", [&] {
        // The match starts at the first character, so a leading space means no offer. The field is
        // read again when the query address is built, so a change in between affects the query but
        // not the offer.
        if (context.readField().startsWith(kChinaUnicomPrefix))
            context.offers.OfferPrompt(kIccidOfferQuestion, kIccidOfferKey);
        return QueryAndReport(context, parse);
    });
}

} // namespace xjt
