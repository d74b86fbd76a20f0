#include "Identifier.h"

#include <QRegularExpression>

namespace xjt::batch {

IdentifierKind GuessKind(QStringView identifier) {
    const bool iccidLength = identifier.size() == 19 || identifier.size() == 20;
    return iccidLength && identifier.startsWith(u"89") ? IdentifierKind::Iccid
                                                       : IdentifierKind::Device;
}

QString KindCode(IdentifierKind kind) {
    return kind == IdentifierKind::Iccid ? QStringLiteral("iccid") : QStringLiteral("device");
}

QString KindLabel(IdentifierKind kind) {
    return kind == IdentifierKind::Iccid ? QStringLiteral("ICCID") : QStringLiteral("设备");
}

CheckDigit ImeiCheckDigit(QStringView identifier) {
    if (identifier.size() != 15)
        return CheckDigit::NotImei;
    int sum = 0;
    for (qsizetype i = 0; i < identifier.size(); ++i) {
        const char16_t ch = identifier[i].unicode();
        if (ch < u'0' || ch > u'9')
            return CheckDigit::NotImei;
        int digit = ch - u'0';
        // Luhn: every second digit from the left, the check digit being the 15th, is doubled.
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0 ? CheckDigit::Valid : CheckDigit::Invalid;
}

QString CleanCell(QStringView cell) {
    QString clean;
    clean.reserve(cell.size());
    for (const QChar ch : cell) {
        const char16_t unit = ch.unicode();
        if (unit == 0xFEFF)
            continue;
        if (unit >= 0xFF01 && unit <= 0xFF5E)
            clean += QChar(char16_t(unit - 0xFEE0));
        else if (unit == 0x3000)
            clean += u' ';
        else
            clean += ch;
    }
    return clean.trimmed();
}

QString ReadAsWritten(const QString& cell) {
    static const QRegularExpression label(QStringLiteral("^(?:IMEI ?[12]?|SN|序列号|ICCID) *: *"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString read = cell;
    if (const QRegularExpressionMatch match = label.match(read); match.hasMatch())
        read = read.sliced(match.capturedLength());
    if (CheckIdentifier(read) == NotIdentifier::None)
        return read;
    static const QRegularExpression grouped(QStringLiteral("^[0-9A-Za-z]+(?:[ -]+[0-9A-Za-z]+)+$"));
    if (!grouped.match(read).hasMatch())
        return cell;
    read.remove(u' ').remove(u'-');
    return CheckIdentifier(read) == NotIdentifier::None ? read : cell;
}

std::optional<QString> WithLostLeadingZero(QStringView identifier) {
    if (identifier.size() != 14)
        return std::nullopt;
    const QString imei = u'0' + identifier.toString();
    if (ImeiCheckDigit(imei) != CheckDigit::Valid)
        return std::nullopt;
    return imei;
}

QString Excerpt(QStringView cell) {
    constexpr qsizetype kShown = 40;
    if (cell.size() <= kShown)
        return cell.toString();
    const qsizetype shown = cell[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    return QStringLiteral("%1…（共%2个字符）").arg(cell.first(shown)).arg(cell.size());
}

NotIdentifier CheckIdentifier(QStringView cell) {
    if (cell.isEmpty())
        return NotIdentifier::Empty;
    static const QRegularExpression excelNumber(QStringLiteral("^[0-9](\\.[0-9]+)?E\\+[0-9]+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (excelNumber.match(cell).hasMatch())
        return NotIdentifier::ExcelNumber;
    bool digit = false;
    for (const QChar ch : cell) {
        if (ch.unicode() >= 0x80 || !ch.isLetterOrNumber())
            return NotIdentifier::OtherCharacters;
        digit = digit || ch.isDigit();
    }
    if (!digit)
        return NotIdentifier::NoDigit;
    if (cell.size() < 8 || cell.size() > 20)
        return NotIdentifier::Length;
    return NotIdentifier::None;
}

QString NotIdentifierWords(NotIdentifier reason) {
    switch (reason) {
    case NotIdentifier::None:
        break;
    case NotIdentifier::Empty:
        return QStringLiteral("号码为空");
    case NotIdentifier::ExcelNumber:
        return QStringLiteral(
            "Excel 已把号码变成科学计数法，位数已丢失；请把该列设为文本后重新导出");
    case NotIdentifier::OtherCharacters:
        return QStringLiteral("含有字母和数字以外的字符");
    case NotIdentifier::NoDigit:
        return QStringLiteral("没有数字");
    case NotIdentifier::Length:
        return QStringLiteral("长度不对，号码应为8到20位");
    }
    return {};
}

} // namespace xjt::batch
