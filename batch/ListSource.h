#pragma once

#include "IdentifierList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace xjt::batch {

// A list as both programs read it: its identifiers, the lines left out and why, or why there is
// no list (in the words both programs show).
struct ListRead {
    QStringList identifiers;
    QStringList notes;
    QString error;
    QStringList lostZeros; // IdentifierList's: 14-digit IMEIs that lost their leading 0
    int zerosRestored = 0; // how many got it back, when asked to
    ListSheet sheet;       // the list's own rows: every cell of a text's records or a sheet's rows
    bool stopped = false;  // given up on the user's word: nothing else is set
};

class StopFlag;

// The one place a list is read, for the batch and the list window alike. `name` names the list
// in messages (empty for a paste); `column` counts from 1. Running out of memory is an error like
// the others.
//
// A list file's bytes: a workbook's column, or text decoded as UTF-8, UTF-16 with a BOM or GBK.
// A workbook's read ends soon after `stop` is raised.
ListRead ReadList(const QByteArray& bytes, const QString& name, int column,
                  ReadingChoices choices = {}, const StopFlag* stop = nullptr);
// A list's text (a decoded file, a paste): the identifiers of column `column`.
ListRead ReadListText(const QString& text, const QString& name, int column,
                      ReadingChoices choices = {});
// Why bytes that are no workbook could not be read as text: what they are and what to do.
QString UndecodableListError(const QString& name, QByteArrayView bytes);
// The first `rows` rows of a list file that are not blank, cell by cell (a workbook's first
// columns): where a column of identifiers is looked for, and what a user picking one sees.
QList<QStringList> FirstListRows(const QByteArray& bytes, int rows);

} // namespace xjt::batch
