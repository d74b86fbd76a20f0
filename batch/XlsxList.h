#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace xjt::batch {

class StopFlag;

// True when `bytes` start as a zip archive does, as every .xlsx file.
bool LooksLikeZip(QByteArrayView bytes);

struct XlsxListText {
    QString text;      // the column as a list: one CSV line per sheet row, from row 1
    QStringList notes; // rows left out and why
    QString error;     // why the file cannot be read as a workbook; then nothing else is set
    // Every row of the sheet that holds a value, by its number, cell by cell from column 1 up to
    // column 1000; empty when they come to more text than a list may, the empty cells before a
    // value counted (the column is read all the same).
    QMap<int, QStringList> rows;
    bool stopped = false; // the read was given up on the user's word; nothing else is set
};

// Column `column` (from 1) of the first sheet of the workbook in `bytes`, every cell as its
// value: text as written, a number as its digits. A number of more than 15 digits is one Excel
// has already rounded: its row stays empty and a note says why. What is read is bounded (entry
// sizes, how much each entry and all of them together expand, how many strings and rows, and
// how much text the cells come to in total, a string being counted each time a cell names it),
// so a hostile file cannot make memory grow without limit; running out of memory all the same
// is an error like the others. Raising `stop` ends the read at the next cell.
XlsxListText ReadXlsxList(QByteArrayView bytes, int column, const StopFlag* stop = nullptr);

struct XlsxPreview {
    QList<QStringList> rows; // the first rows that are not blank, cell by cell from column 1
    QString error;           // as ReadXlsxList's
};

// The first `rows` rows of the first sheet that hold a value in one of its first `columns`
// columns, read in one pass that stops after them: what a user picking the column sees.
XlsxPreview ReadXlsxPreview(QByteArrayView bytes, int rows, int columns);

} // namespace xjt::batch
