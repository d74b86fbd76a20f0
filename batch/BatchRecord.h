#pragma once

#include "Identifier.h"
#include "lookup/LookupSummary.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace xjt::batch {

using Row = std::pair<QString, QString>; // label, value

// One identifier's line of the table.
struct BatchRecord {
    QString identifier;
    IdentifierKind kind = IdentifierKind::Device;
    CheckDigit checkDigit = CheckDigit::NotImei;
    // How the lookup ended; nothing when the identifier was left out for its check digit.
    std::optional<LookupOutcome> outcome;
    QString notice;        // the notice as the window words it, when outcome is Notice
    QString offerUrl;      // the service page the lookup offered, if any
    std::vector<Row> rows; // in page order
    QStringList paneLines; // the pane's lines, as the window shows them
};

// What "failed" means everywhere, the one definition: the site answered for good with rows or a
// notice, except its maintenance notice (系统维护中), which asks to come back later. Anything
// else (no answer, no token, a page without rows, the maintenance notice) failed: it counts
// against the run, and a resumed run, like 重新查询失败的, asks it again.
bool Answered(const BatchRecord& record);
// The same, for what a table read back holds: a record's 结果 words (OutcomeWords), or its JSON
// status (OutcomeCode) with its words.
bool AnsweredWords(const QString& words);
bool AnsweredCode(const QString& code, const QString& words);
// No answer from the site at all, or no token from it: what a dead or silent site gives, unlike a
// notice or a page the site did send.
bool SiteUnreachable(const BatchRecord& record);

// The table's 结果 column: the notice as the window words it, or a few words for the rest.
QString OutcomeWords(const BatchRecord& record);
// JSON's word for the outcome: "rows", "notice", "no-rows", "no-token", "network-failure",
// "skipped".
QString OutcomeCode(const BatchRecord& record);
// The outcome of a code OutcomeCode gives: nothing for "skipped"; false when `code` is none.
bool OutcomeFromCode(const QString& code, std::optional<LookupOutcome>& outcome);

// The table's IMEI校验位 column: "正确", "错误" or empty; JSON's: "valid", "invalid" or empty.
QString CheckDigitWords(CheckDigit check);
QString CheckDigitCode(CheckDigit check);

} // namespace xjt::batch
