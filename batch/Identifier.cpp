#include "Identifier.h"

namespace xjt::batch {

// These rules run on the list window's reading threads too, where Qt's regular expressions keep
// a JIT stack per thread that leaves the Windows build's process unable to end once two threads
// have matched: their few shapes are matched by hand.
namespace {

bool IsAsciiDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

bool IsAsciiLetterOrDigit(QChar ch) {
    return IsAsciiDigit(ch) || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// `ch` is the lower-case letter `lower` in either case (and ſ is s, as Unicode folds them).
bool IsLetter(QChar ch, char16_t lower) {
    return ch == lower || ch.unicode() == lower - 0x20 || (lower == u's' && ch.unicode() == 0x17F);
}

bool StartsWithWord(QStringView text, QStringView lowerWord) {
    if (text.size() < lowerWord.size())
        return false;
    for (qsizetype i = 0; i < lowerWord.size(); ++i) {
        if (!IsLetter(text[i], lowerWord[i].unicode()))
            return false;
    }
    return true;
}

// How many units a label before the identifier takes: IMEI (a space and 1 or 2 may follow), SN,
// 序列号 or ICCID, in any case, then spaces, a colon and spaces; 0 when the cell has none.
qsizetype LabelLength(QStringView cell) {
    qsizetype at = 0;
    const auto skip = [&](QChar ch) {
        if (at < cell.size() && cell[at] == ch)
            ++at;
    };
    if (StartsWithWord(cell, u"imei")) {
        at = 4;
        skip(u' ');
        if (at < cell.size() && (cell[at] == u'1' || cell[at] == u'2'))
            ++at;
    } else if (StartsWithWord(cell, u"sn")) {
        at = 2;
    } else if (cell.startsWith(u"序列号")) {
        at = 3;
    } else if (StartsWithWord(cell, u"iccid")) {
        at = 5;
    } else {
        return 0;
    }
    while (at < cell.size() && cell[at] == u' ')
        ++at;
    if (at == cell.size() || cell[at] != u':')
        return 0;
    ++at;
    while (at < cell.size() && cell[at] == u' ')
        ++at;
    return at;
}

// What a match to the text's end matches: the end, or a line end just before it.
QStringView ToTheEnd(QStringView text) {
    return text.endsWith(u'\n') ? text.chopped(1) : text;
}

// Runs of letters and digits parted by spaces and dashes, at least two of them.
bool IsGrouped(QStringView cell) {
    const QStringView text = ToTheEnd(cell);
    if (text.isEmpty() || !IsAsciiLetterOrDigit(text.front()) || !IsAsciiLetterOrDigit(text.back()))
        return false;
    bool parted = false;
    for (const QChar ch : text) {
        if (ch == u' ' || ch == u'-')
            parted = true;
        else if (!IsAsciiLetterOrDigit(ch))
            return false;
    }
    return parted;
}

// A number as Excel shows a long one: 8.60123E+14.
bool IsExcelNumber(QStringView cell) {
    const QStringView text = ToTheEnd(cell);
    qsizetype at = 0;
    const auto digits = [&] {
        const qsizetype from = at;
        while (at < text.size() && IsAsciiDigit(text[at]))
            ++at;
        return at - from;
    };
    if (text.isEmpty() || !IsAsciiDigit(text[0]))
        return false;
    at = 1;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        if (digits() == 0)
            return false;
    }
    if (at + 1 >= text.size() || !IsLetter(text[at], u'e') || text[at + 1] != u'+')
        return false;
    at += 2;
    return digits() > 0 && at == text.size();
}

} // namespace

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
    QString read = cell.sliced(LabelLength(cell));
    if (CheckIdentifier(read) == NotIdentifier::None)
        return read;
    if (!IsGrouped(read))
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
    if (IsExcelNumber(cell))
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
