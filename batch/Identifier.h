#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace xjt::batch {

// What the program looks up: an IMEI, a serial number or an ICCID, in ASCII letters and digits.

enum class IdentifierKind {
    Device, // IMEI or serial number: the window's 苹果信息查询
    Iccid,  // a SIM card: ICCID归属查询
};

// An ICCID has 19 or 20 characters and starts with "89"; anything else is a device.
IdentifierKind GuessKind(QStringView identifier);

QString KindCode(IdentifierKind kind);  // "device", "iccid": the command line's and JSON's words
QString KindLabel(IdentifierKind kind); // "设备", "ICCID": the table's

enum class CheckDigit {
    NotImei, // not 15 digits: a serial number, an ICCID, or a shortened IMEI
    Valid,
    Invalid, // 15 digits whose last is not the Luhn check digit of the first 14
};

CheckDigit ImeiCheckDigit(QStringView identifier);

// A cell as people type and paste identifiers: byte-order marks dropped (two files joined),
// full-width letters, digits and spaces folded to ASCII (a Chinese input method), trimmed.
QString CleanCell(QStringView cell);

// A cleaned cell as people write an identifier down: a leading label (IMEI, IMEI1, IMEI2, SN,
// 序列号 or ICCID, then ":" or "：") dropped, then the spaces and dashes inside
// ("35 693803 000001 3", "35-693803-000001-3"), when what is left is an identifier; otherwise
// the cell as it is, so that its note tells what is wrong with it.
QString ReadAsWritten(const QString& cell);

// A 14-digit entry that is an IMEI whose leading 0 a spreadsheet dropped (a number cell): the
// IMEI with the 0 put back, when its check digit is right. Nothing for any other entry, which
// stays as it is (a 14-digit MEID is one).
std::optional<QString> WithLostLeadingZero(QStringView identifier);

// The start of a cell, for a note that quotes it: at most a few dozen characters, and when it is
// cut, how long it is.
QString Excerpt(QStringView cell);

// Why a cleaned cell is not an identifier; each reason is told once for a whole list.
enum class NotIdentifier {
    None,            // it is one: 8 to 20 ASCII letters and digits, at least one a digit
    Empty,           // nothing in the cell
    ExcelNumber,     // Excel's scientific form, such as 1.3469E+13: the digits are lost
    OtherCharacters, // a character that is neither an ASCII letter nor a digit
    NoDigit,         // letters only, as a column header such as "IMEI"
    Length,          // too short or too long for an IMEI, a serial number or an ICCID
};

NotIdentifier CheckIdentifier(QStringView cell);

// The reason in the words of a note to the user.
QString NotIdentifierWords(NotIdentifier reason);

} // namespace xjt::batch
