#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text helpers with the exact semantics the page readers depend on. Positions start at 1.
namespace xjt {

// 1-based position of the first occurrence of `what` in `text`, or 0. Case-sensitive; an empty
// `what` is never found and nothing is found in empty text.
qsizetype Pos(QStringView text, QStringView what);
bool Contains(QStringView text, QStringView what);

// Removes U+0000..U+0020 at both ends and nothing else (U+00A0 and U+3000 stay).
QString Trim(QStringView text);

// Replaces every occurrence left to right without overlap, never rescanning inserted text.
QString ReplaceAll(QString text, QStringView from, QStringView to);

// Part of a text, never failing: a start before 1 counts as 1, a start past the end or a negative
// count gives empty text, and a count past the end stops at the end.
QString Copy(QStringView text, qsizetype start, qsizetype count);

// The text between the first `start` and the first `end`, both searched from the beginning.
QString ExtractBetween(QStringView source, QStringView start, QStringView end);

// The lines as the pane holds them: each one followed by CR LF.
QString JoinLines(const QStringList& lines);

} // namespace xjt
