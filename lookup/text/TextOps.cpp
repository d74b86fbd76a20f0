/*
 * Small searching, trimming and cutting helpers on UTF-16 text. Contains and ExtractBetween rest
 * on Pos, whose 0 means not found, and ExtractBetween hands its cut to Copy, which clips whatever
 * range it is given.
 */
#include "TextOps.h"

namespace xjt {

// The readers look for short markers in rows of a few hundred units: Qt's vector search for the
// first unit skips between candidates, where its search for a whole text hashes every unit.
qsizetype Pos(QStringView text, QStringView what) {
    if (what.isEmpty() || text.isEmpty())
        return 0;
    const QChar first = what.front();
    // Negative when `what` is longer than the text, so the loop then ends before `sliced` could
    // run past the end.
    const qsizetype last = text.size() - what.size();
    for (qsizetype at = text.indexOf(first); at >= 0 && at <= last;
         at = text.indexOf(first, at + 1)) {
        if (text.sliced(at, what.size()) == what)
            return at + 1;
    }
    return 0;
}

bool Contains(QStringView text, QStringView what) {
    return Pos(text, what) != 0;
}

QString Trim(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString ReplaceAll(QString text, QStringView from, QStringView to) {
    // Qt's replace would insert `to` around every character for an empty `from`.
    if (from.isEmpty())
        return text;
    return text.replace(from.data(), from.size(), to.data(), to.size(), Qt::CaseSensitive);
}

QString Copy(QStringView text, qsizetype start, qsizetype count) {
    if (start < 1)
        start = 1;
    if (count <= 0 || start > text.size())
        return {};
    const qsizetype from = start - 1;
    // With five units, start 4 and count 10, `from` is 3 and two units are taken.
    return text.sliced(from, std::min(count, text.size() - from)).toString();
}

QString ExtractBetween(QStringView source, QStringView start, QStringView end) {
    const qsizetype startPos = Pos(source, start);
    const qsizetype endPos = Pos(source, end);
    if (startPos == 0 || endPos == 0)
        return {};
    const qsizetype from = startPos + start.size();
    if (endPos == from)
        return {};
    // For "<b>A</b>", `from` is 4 and `endPos` 5, so one unit is copied. An end found before the
    // start makes the count negative, which Copy answers with empty text.
    return Copy(source, from, endPos - from);
}

QString JoinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace xjt
