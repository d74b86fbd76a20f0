#include "BatchRecord.h"

#include "lookup/LookupLines.h"
#include "text/DeviceParser.h"

#include <array>

namespace xjt::batch {

namespace {

struct OutcomeName {
    LookupOutcome outcome;
    QString words;
    QString code;
};

// The outcomes a record can have; a notice is worded by the site. An abandoned lookup's record
// is never kept (its row waits again), so its words reach no table: they are only the fallback.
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

namespace {

struct KindName {
    const char16_t* words;
    QLatin1StringView code;
};

// In the order of RecordKind.
constexpr std::array<KindName, kRecordKinds> kKindNames{{
    {u"查到记录", QLatin1StringView("rows")},
    {u"已换主板", QLatin1StringView("replaced")},
    {u"未激活", QLatin1StringView("not-activated")},
    {u"无效", QLatin1StringView("invalid")},
    {u"维护中", QLatin1StringView("maintenance")},
    {u"网络异常", QLatin1StringView("network-failure")},
    {u"无令牌", QLatin1StringView("no-token")},
    {u"无法识别", QLatin1StringView("unrecognised")},
    {u"未查询", QLatin1StringView("skipped")},
}};

RecordKind KindOfNotice(const QString& notice) {
    switch (NoticeOfText(notice)) {
    case DeviceNotice::Maintenance:
        return RecordKind::Maintenance;
    case DeviceNotice::ReplacedProduct:
        return RecordKind::Replaced;
    case DeviceNotice::Invalid:
        return RecordKind::Invalid;
    case DeviceNotice::NotActivated:
        return RecordKind::NotActivated;
    case DeviceNotice::None:
        break;
    }
    // A notice the device parser does not word (none today) is still an answer with no rows.
    return RecordKind::Invalid;
}

} // namespace

RecordKind KindOf(const BatchRecord& record) {
    if (!record.outcome)
        return RecordKind::Skipped;
    switch (*record.outcome) {
    case LookupOutcome::Rows:
        return RecordKind::Rows;
    case LookupOutcome::Notice:
        return KindOfNotice(record.notice);
    case LookupOutcome::NoRows:
        return RecordKind::Unrecognised;
    case LookupOutcome::NoToken:
        return RecordKind::NoToken;
    case LookupOutcome::NetworkFailure:
    case LookupOutcome::Abandoned:
        break;
    }
    return RecordKind::NetworkFailure;
}

QString KindWords(RecordKind kind) {
    return QString::fromUtf16(kKindNames[static_cast<std::size_t>(kind)].words);
}

QString KindCode(RecordKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)].code.toString();
}

QString KindCountWords(const KindCounts& counts) {
    QStringList words;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] > 0)
            words << QStringLiteral("%1 %2")
                         .arg(KindWords(static_cast<RecordKind>(k)))
                         .arg(counts[k]);
    }
    return words.join(QStringLiteral(" · "));
}

bool IsFailureKind(RecordKind kind) {
    return kind == RecordKind::Maintenance || kind == RecordKind::NetworkFailure ||
           kind == RecordKind::NoToken || kind == RecordKind::Unrecognised;
}

} // namespace xjt::batch
