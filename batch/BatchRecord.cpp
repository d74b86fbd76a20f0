#include "BatchRecord.h"

#include "lookup/LookupLines.h"

namespace xjt::batch {

namespace {

struct OutcomeName {
    LookupOutcome outcome;
    QString words;
    QString code;
};

// The outcomes a table can hold; a notice is worded by the site.
const OutcomeName kOutcomeNames[] = {
    {LookupOutcome::Rows, QStringLiteral("查到记录"), QStringLiteral("rows")},
    {LookupOutcome::Notice, {}, QStringLiteral("notice")},
    {LookupOutcome::NoRows, QStringLiteral("结果页无可识别的记录"), QStringLiteral("no-rows")},
    {LookupOutcome::NoToken, QStringLiteral("未取得查询令牌"), QStringLiteral("no-token")},
    {LookupOutcome::NetworkFailure, kNetworkFailureLine.toString(),
     QStringLiteral("network-failure")},
    {LookupOutcome::Abandoned, QStringLiteral("查询中断"), QStringLiteral("abandoned")},
};

const OutcomeName& NameOf(LookupOutcome outcome) {
    for (const OutcomeName& name : kOutcomeNames) {
        if (name.outcome == outcome)
            return name;
    }
    return kOutcomeNames[std::size(kOutcomeNames) - 1];
}

bool IsFailure(LookupOutcome outcome) {
    return outcome == LookupOutcome::NoRows || outcome == LookupOutcome::NoToken ||
           outcome == LookupOutcome::NetworkFailure;
}

// The site's maintenance notice, as the window words it: come back later.
bool IsMaintenanceNotice(const QString& words) {
    return words.contains(QStringLiteral("系统维护中"));
}

} // namespace

bool Answered(const BatchRecord& record) {
    if (!record.outcome)
        return true; // left out on purpose: nothing to ask again
    if (*record.outcome == LookupOutcome::Notice)
        return !IsMaintenanceNotice(record.notice);
    return *record.outcome == LookupOutcome::Rows;
}

bool SiteUnreachable(const BatchRecord& record) {
    return record.outcome == LookupOutcome::NetworkFailure ||
           record.outcome == LookupOutcome::NoToken;
}

QString OutcomeWords(const BatchRecord& record) {
    if (!record.outcome)
        return QStringLiteral("IMEI校验位错误，未查询");
    if (*record.outcome == LookupOutcome::Notice)
        return record.notice;
    return NameOf(*record.outcome).words;
}

QString OutcomeCode(const BatchRecord& record) {
    return record.outcome ? NameOf(*record.outcome).code : QStringLiteral("skipped");
}

bool OutcomeFromCode(const QString& code, std::optional<LookupOutcome>& outcome) {
    outcome.reset();
    for (const OutcomeName& name : kOutcomeNames) {
        if (name.outcome != LookupOutcome::Abandoned && name.code == code)
            outcome = name.outcome;
    }
    return outcome || code == QStringLiteral("skipped");
}

bool AnsweredWords(const QString& words) {
    for (const OutcomeName& name : kOutcomeNames) {
        if (IsFailure(name.outcome) && name.words == words)
            return false;
    }
    return !IsMaintenanceNotice(words);
}

bool AnsweredCode(const QString& code, const QString& words) {
    for (const OutcomeName& name : kOutcomeNames) {
        if (IsFailure(name.outcome) && name.code == code)
            return false;
    }
    return !(code == NameOf(LookupOutcome::Notice).code && IsMaintenanceNotice(words));
}

QString CheckDigitWords(CheckDigit check) {
    switch (check) {
    case CheckDigit::Valid:
        return QStringLiteral("正确");
    case CheckDigit::Invalid:
        return QStringLiteral("错误");
    case CheckDigit::NotImei:
        break;
    }
    return {};
}

QString CheckDigitCode(CheckDigit check) {
    switch (check) {
    case CheckDigit::Valid:
        return QStringLiteral("valid");
    case CheckDigit::Invalid:
        return QStringLiteral("invalid");
    case CheckDigit::NotImei:
        break;
    }
    return {};
}

} // namespace xjt::batch
