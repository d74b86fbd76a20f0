#pragma once

#include "IdentifierKind.h"
#include "ImeiCheck.h"
#include "LookupSummary.h"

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

// The site answered: rows or a notice. Anything else counts against the run.
bool Answered(const BatchRecord& record);

} // namespace xjt::batch
