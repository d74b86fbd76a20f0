#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xjt::batch {

// A list as both programs read it: its identifiers, the lines left out and why, or why there is
// no list (in the words both programs show).
struct ListRead {
    QStringList identifiers;
    QStringList notes;
    QString error;
};

// The one place a list is read, for the batch and the list window alike. `name` names the list
// in messages (empty for a paste); `column` counts from 1.
//
// A list file's bytes: a workbook's column, or text decoded as UTF-8, UTF-16 with a BOM or GBK.
ListRead ReadList(const QByteArray& bytes, const QString& name, int column);
// A list's text (a decoded file, a paste): the identifiers of column `column`.
ListRead ReadListText(const QString& text, const QString& name, int column);
// Why bytes that are no workbook could not be read as text.
QString UndecodableListError(const QString& name);

} // namespace xjt::batch
