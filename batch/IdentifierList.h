#pragma once

#include <QString>
#include <QStringList>

namespace xjt::batch {

struct IdentifierList {
    QStringList identifiers; // in the order first given, each once
    QStringList notes;       // what was left out and why, for the user
};

// The identifiers of a list or of a CSV table: one a line, taken from field `column` (from 1),
// trimmed; blank lines and lines starting with "#" skipped. A first line that does not look like
// an identifier is a column header and skipped; a repeated identifier counts once.
IdentifierList ReadIdentifiers(const QString& text, int column);

// Identifiers are ASCII letters and digits, with at least one digit (IMEIs, serial numbers,
// ICCIDs); a column header such as "IMEI" or "序列号" is not.
bool LooksLikeIdentifier(const QString& text);

} // namespace xjt::batch
