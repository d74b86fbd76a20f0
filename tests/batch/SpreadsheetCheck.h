#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

class QTemporaryDir;

namespace xjt::batch::test {

// The spreadsheet check: LibreOffice Calc (headless) opens a table and writes it as a flat
// OpenDocument spreadsheet, whose cells say what Calc took each value for.

// A cell of the first sheet: its value type ("string", "float", ... or empty) and its text.
struct SheetCell {
    QString type;
    QString text;
    bool operator==(const SheetCell&) const = default;
};

void PrintTo(const SheetCell& cell, std::ostream* out);

// The cells of the first sheet of a flat OpenDocument spreadsheet, row by row, without the empty
// cells and rows that end the sheet.
std::vector<std::vector<SheetCell>> FlatSheetCells(const QByteArray& fods);

// The columns (from 0) of the first sheet whose cells are in the Text number format (@) unless
// a cell says otherwise: what a value typed into the column later becomes.
std::vector<int> TextFormatColumns(const QByteArray& fods);

// localc converts `files` to `format` into the folder "converted" of `dir`, with a profile of its
// own there, within a time limit; a failure fails the test.
void ConvertWithCalc(const QTemporaryDir& dir, const QString& format, const QStringList& files);

} // namespace xjt::batch::test
