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

// The site answered: rows or a notice. Anything else counts against the run, and a resumed run
// asks again.
bool Answered(const BatchRecord& record);

// The table's 结果 column: the notice as the window words it, or a few words for the rest.
QString OutcomeWords(const BatchRecord& record);
// JSON's word for the outcome: "rows", "notice", "no-rows", "no-token", "network-failure",
// "skipped".
QString OutcomeCode(const BatchRecord& record);
// The outcome of a code OutcomeCode gives: nothing for "skipped"; false when `code` is none.
bool OutcomeFromCode(const QString& code, std::optional<LookupOutcome>& outcome);
// True for the words and the code of a failed lookup (OutcomeWords, OutcomeCode), as a table
// read back holds them.
bool IsFailureWords(const QString& words);
bool IsFailureCode(const QString& code);

// The table's IMEI校验位 column: "正确", "错误" or empty; JSON's: "valid", "invalid" or empty.
QString CheckDigitWords(CheckDigit check);
QString CheckDigitCode(CheckDigit check);

} // namespace xjt::batch
