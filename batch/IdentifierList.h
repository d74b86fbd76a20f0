#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace xjt::batch {

struct IdentifierList {
    QStringList identifiers; // in the order first given, each once
    QStringList notes;       // what was left out and why, for the user
};

// The identifiers of a list or of a table Excel saved: records first (a quoted cell may hold a
// line break), then field `column` (from 1) of each, cleaned (CleanCell). Fields are separated
// by tabs when the first record holds a tab (Excel's "Unicode text"), otherwise by commas.
// Blank records and those starting with "#" are skipped; so is every cell that is not an
// identifier (CheckIdentifier), told once per reason with its line numbers, or as the header when
// it is the first record's and holds no digit; a repeated identifier counts once.
IdentifierList ReadIdentifiers(const QString& text, int column);

// The fields of the first `count` records that are not blank, cut as ReadIdentifiers cuts them:
// what a user picking the column sees.
QList<QStringList> FirstRecords(const QString& text, int count);

} // namespace xjt::batch
