#include "CheckChanges.h"

#include <QHash>
#include <QSet>

namespace xjt::watch {

namespace {

constexpr QStringView kIccidMarker = u"ICCID";

bool Outcome(const batch::BatchRecord& record, LookupOutcome outcome) {
    return record.outcome && *record.outcome == outcome;
}

// The result as one value, for comparing outcomes: the notice, or a word for rows.
QString OutcomeValue(const batch::BatchRecord& record) {
    if (Outcome(record, LookupOutcome::Notice))
        return record.notice;
    return QStringLiteral("设备信息");
}

bool IsIccidLabel(const QString& label) {
    return label.contains(kIccidMarker, Qt::CaseInsensitive);
}

// A label seen twice on one page keeps both rows apart: the second is "label#2".
std::vector<std::pair<QString, QString>> KeyedRows(const std::vector<batch::Row>& rows) {
    std::vector<std::pair<QString, QString>> keyed;
    QHash<QString, int> seen;
    for (const auto& [label, value] : rows) {
        const int n = ++seen[label];
        keyed.emplace_back(n == 1 ? label : label + u'#' + QString::number(n), value);
    }
    return keyed;
}

QString Shown(const QString& key) {
    const qsizetype hash = key.lastIndexOf(u'#');
    return hash > 0 ? key.left(hash) : key;
}

} // namespace

bool Succeeded(const batch::BatchRecord& record) {
    // The core's one rule of what failed (the maintenance notice among it); a record without an
    // outcome was never looked up.
    return record.outcome.has_value() && batch::Answered(record);
}

std::vector<Change> FindChanges(const batch::BatchRecord& before, const batch::BatchRecord& after) {
    std::vector<Change> changes;
    if (!Succeeded(before) || !Succeeded(after))
        return changes;
    const bool rowsBefore = Outcome(before, LookupOutcome::Rows);
    const bool rowsAfter = Outcome(after, LookupOutcome::Rows);
    if (rowsBefore != rowsAfter || (!rowsBefore && before.notice != after.notice)) {
        changes.push_back({Change::Kind::Outcome, QStringLiteral("查询结果"), OutcomeValue(before),
                           OutcomeValue(after)});
        return changes;
    }
    const auto earlier = KeyedRows(before.rows);
    const auto later = KeyedRows(after.rows);
    QHash<QString, QString> earlierValues;
    for (const auto& [key, value] : earlier)
        earlierValues.insert(key, value);
    QSet<QString> laterKeys;
    for (const auto& [key, value] : later) {
        laterKeys.insert(key);
        const auto found = earlierValues.constFind(key);
        if (found == earlierValues.cend())
            changes.push_back({Change::Kind::Appeared, Shown(key), {}, value});
        else if (*found != value)
            changes.push_back({Change::Kind::Changed, Shown(key), *found, value});
    }
    for (const auto& [key, value] : earlier)
        if (!laterKeys.contains(key))
            changes.push_back({Change::Kind::Vanished, Shown(key), value, {}});
    return changes;
}

std::vector<Change> FindChangesFromKnownIccid(const QString& knownIccid,
                                              const batch::BatchRecord& first) {
    std::vector<Change> changes;
    if (knownIccid.isEmpty() || !Succeeded(first))
        return changes;
    for (const auto& [label, value] : first.rows)
        if (IsIccidLabel(label) && value.compare(knownIccid, Qt::CaseInsensitive) != 0) {
            changes.push_back({Change::Kind::Changed, label, knownIccid, value});
            break;
        }
    return changes;
}

QStringList NewIccids(const std::vector<Change>& changes) {
    QStringList iccids;
    for (const Change& change : changes)
        if ((change.kind == Change::Kind::Changed || change.kind == Change::Kind::Appeared) &&
            IsIccidLabel(change.label) && !change.after.isEmpty() && !iccids.contains(change.after))
            iccids.append(change.after);
    return iccids;
}

CardOrigin CardOriginFrom(const QString& iccid, const batch::BatchRecord& iccidLookup) {
    CardOrigin origin{iccid, {}, {}, {}};
    for (const auto& [label, value] : iccidLookup.rows) {
        if (label.contains(u"运营商"))
            origin.operatorName = value;
        else if (label.contains(u"省"))
            origin.province = value;
        else if (label.contains(u"城市") || label.endsWith(u"市"))
            origin.city = value;
    }
    return origin;
}

QString EventText(const QString& identifier, const QString& name,
                  const std::vector<Change>& changes, const std::vector<CardOrigin>& cards) {
    QStringList parts;
    for (const Change& change : changes) {
        switch (change.kind) {
        case Change::Kind::Changed:
        case Change::Kind::Outcome:
            parts.append(change.label + u' ' + change.before + QStringLiteral(" → ") +
                         change.after);
            break;
        case Change::Kind::Appeared:
            parts.append(QStringLiteral("新增") + change.label + u' ' + change.after);
            break;
        case Change::Kind::Vanished:
            parts.append(change.label + u' ' + change.before + QStringLiteral(" 不再显示"));
            break;
        }
    }
    for (const CardOrigin& card : cards) {
        QStringList where;
        for (const QString& part : {card.operatorName, card.province, card.city})
            if (!part.isEmpty())
                where.append(part);
        parts.append(QStringLiteral("新卡 ") + card.iccid + u'：' +
                     (where.isEmpty() ? QStringLiteral("归属未能查到") : where.join(u'，')));
    }
    const QString who = name.isEmpty() ? identifier : identifier + u'（' + name + u'）';
    return who + QStringLiteral("有新动态：") + parts.join(u'；');
}

} // namespace xjt::watch
