/*
 * Turns the text of a list into unique identifiers, plus notes on what was skipped. Each line
 * meets the tests in a fixed order: blank or "#", header, empty field, repeat. Only the first
 * entry is tested for looking like an identifier; later fields are taken as they stand.
 */
#include "IdentifierList.h"

#include "CsvFields.h"

#include <QSet>

namespace xjt::batch {

bool LooksLikeIdentifier(const QString& text) {
    bool digit = false;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80 || !ch.isLetterOrNumber())
            return false;
        digit = digit || ch.isDigit();
    }
    return digit;
}

IdentifierList ReadIdentifiers(const QString& text, int column) {
    IdentifierList list;
    QSet<QString> seen;
    bool firstEntry = true;
    int lineNumber = 0;
    int repeats = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QStringList fields = SplitCsvLine(trimmed);
        // column must be 1 or more; a line with too few fields gives an empty identifier.
        const QString identifier =
            column <= fields.size() ? fields[column - 1].trimmed() : QString();
        const bool header = firstEntry && !LooksLikeIdentifier(identifier);
        // Cleared by the first line that is neither blank nor a comment, so no later line can
        // count as a header.
        firstEntry = false;
        if (header) {
            list.notes << QStringLiteral("第%1行是表头，已跳过：%2").arg(lineNumber).arg(trimmed);
            continue;
        }
        if (identifier.isEmpty()) {
            list.notes << QStringLiteral("第%1行第%2列为空，已跳过").arg(lineNumber).arg(column);
            continue;
        }
        if (seen.contains(identifier)) {
            ++repeats;
            continue;
        }
        seen.insert(identifier);
        list.identifiers << identifier;
    }
    if (repeats > 0)
        list.notes << QStringLiteral("%1个重复的号码只查询一次").arg(repeats);
    return list;
}

} // namespace xjt::batch
