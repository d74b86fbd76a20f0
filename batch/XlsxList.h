#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace xjt::batch {

// True when `bytes` start as a zip archive does, as every .xlsx file.
bool LooksLikeZip(QByteArrayView bytes);

struct XlsxListText {
    QString text;      // the column as a list: one CSV line per sheet row, from row 1
    QStringList notes; // rows left out and why
    QString error;     // why the file cannot be read as a workbook; then nothing else is set
};

// Column `column` (from 1) of the first sheet of the workbook in `bytes`, every cell as its
// value: text as written, a number as its digits. A number of more than 15 digits is one Excel
// has already rounded: its row stays empty and a note says why. What is read is bounded (entry
// sizes, how much each entry expands, how many strings and rows), so a hostile file cannot make
// memory grow without limit.
XlsxListText ReadXlsxList(QByteArrayView bytes, int column);

} // namespace xjt::batch
