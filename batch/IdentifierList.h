#pragma once

#include "ListSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace xjt::batch {

struct IdentifierList {
    QStringList identifiers; // in the order first given, each once
    QStringList notes;       // what was left out and why, for the user
    // The 14-digit identifiers that are IMEIs with their leading 0 lost (WithLostLeadingZero),
    // as they are in `identifiers`: those a user may have put back.
    QStringList lostZeros;
    int zerosRestored = 0; // how many got their 0 back, when asked to
    ListSheet sheet;       // every record that is not blank, with its fields and identifier
};

struct ReadingChoices {
    bool restoreLeadingZeros = false; // an IMEI that lost its leading 0 gets it back
};

// The identifiers of a list or of a table Excel saved: records first (a quoted cell may hold a
// line break), then field `column` (from 1) of each, cleaned (CleanCell) and read as written
// (ReadAsWritten: each cell read so told by its line numbers). Fields are separated by tabs when
// the first record holds a tab (Excel's "Unicode text"), otherwise by commas. Blank records and
// those starting with "#" are skipped; so is every cell that is not an identifier
// (CheckIdentifier), told once per reason with its line numbers and a short excerpt, or as the
// header when it is the first record's and holds no digit; a repeated identifier counts once.
// An IMEI that lost its leading 0 is told, and given it back when `choices` say so.
IdentifierList ReadIdentifiers(const QString& text, int column, ReadingChoices choices = {});

// The column (from 1) of `rows` most of whose cells are identifiers, and how many are; the first
// of the best.
struct LikelyColumn {
    int column = 1;
    int identifiers = 0;
};
LikelyColumn FindIdentifierColumn(const QList<QStringList>& rows);

// The fields of the first `count` records that are not blank, cut as ReadIdentifiers cuts them
// (a long field shortened): what a user picking the column sees.
QList<QStringList> FirstRecords(const QString& text, int count);

} // namespace xjt::batch
