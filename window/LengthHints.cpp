/*
 * Formats the length of a field's text, in UTF-16 code units with spaces counted, beside the
 * expected lengths, and rejects nothing.
 */
#include "LengthHints.h"

namespace xjt {

QString DeviceLengthHint(const QString& fieldText) {
    return QStringLiteral("当前字符长度为:") + QString::number(fieldText.size()) +
           QStringLiteral("  (电信14位/正常15位)");
}

QString IccidLengthHint(const QString& fieldText) {
    return QStringLiteral("当前字符长度为:") + QString::number(fieldText.size()) +
           QStringLiteral(" (正常19/20位)");
}

} // namespace xjt
