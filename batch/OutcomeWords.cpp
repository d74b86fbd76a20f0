/*
 * Puts a record's outcome into words for readers and into a fixed code for programs. Both
 * functions treat a record without an outcome as one that was never looked up.
 */
#include "OutcomeWords.h"

#include "LookupLines.h"

namespace xjt::batch {

QString OutcomeWords(const BatchRecord& record) {
    // Must come before the switch, which reads the outcome and needs one to be there.
    if (!record.outcome)
        return QStringLiteral("IMEI校验位错误，未查询");
    switch (*record.outcome) {
    case LookupOutcome::Rows:
        return QStringLiteral("查到记录");
    case LookupOutcome::Notice:
        return record.notice;
    case LookupOutcome::NoRows:
        return QStringLiteral("结果页无可识别的记录");
    case LookupOutcome::NoToken:
        return QStringLiteral("未取得查询令牌");
    case LookupOutcome::NetworkFailure:
        return kNetworkFailureLine.toString();
    case LookupOutcome::Abandoned:
        break;
    }
    return QStringLiteral("查询中断");
}

QString OutcomeCode(const BatchRecord& record) {
    if (!record.outcome)
        return QStringLiteral("skipped");
    // An outcome without its own case ends up as "abandoned", so a new one needs a case in both
    // switches.
    switch (*record.outcome) {
    case LookupOutcome::Rows:
        return QStringLiteral("rows");
    case LookupOutcome::Notice:
        return QStringLiteral("notice");
    case LookupOutcome::NoRows:
        return QStringLiteral("no-rows");
    case LookupOutcome::NoToken:
        return QStringLiteral("no-token");
    case LookupOutcome::NetworkFailure:
        return QStringLiteral("network-failure");
    case LookupOutcome::Abandoned:
        break;
    }
    return QStringLiteral("abandoned");
}

} // namespace xjt::batch
