#pragma once

#include "BatchRecord.h"
#include "RecordJournal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace xjt::batch {

// One row of the dealer's list as it was read: its cells, and the identifier looked up for it
// or why none was.
struct ListRow {
    QStringList cells;
    QString identifier; // empty for a row left out
    QString skipped;    // why it was left out
    int line = 0;       // where it starts in the list's text (a workbook's row), from 1
};

// The dealer's own table, in its order: what an export puts back before our columns.
struct ListSheet {
    QStringList header; // the list's header row; empty when it has none
    QList<ListRow> rows;

    bool IsEmpty() const { return header.isEmpty() && rows.isEmpty(); }
    // True when the list holds more than the identifiers: a column of its own (a title over the
    // identifiers alone is none).
    bool HasOtherColumns() const;
    int Width() const; // the most cells of a row, header included
};

// The sheet as it is kept beside a run's list, and read back; nothing when `bytes` are no sheet.
QByteArray SheetJson(const ListSheet& sheet);
std::optional<ListSheet> SheetFromJson(const QByteArray& bytes);

// The header of an export that gives the list back: the list's columns (its own titles, or 第N列),
// then why a row was not looked up.
QStringList SheetColumns(const ListSheet& sheet);

// A row of such an export: the list's cells under SheetColumns, then the record of its identifier
// (none for a row left out).
using SheetRowVisitor =
    std::function<void(const QStringList& listCells, const BatchRecord* record)>;

// The sheet's rows in the list's order, each with the newest record of its identifier from
// `records` (one whose leading 0 was put back found too); records of no row (identifiers added
// later) follow with empty list cells. The records are held for it (the list's order is not
// theirs). Empty on success, otherwise `records`' error.
QString ReplaySheet(const ListSheet& sheet,
                    const std::function<QString(const RecordVisitor&)>& records,
                    const SheetRowVisitor& visit);

} // namespace xjt::batch
