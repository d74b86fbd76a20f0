#include "InputDecoding.h"

#include <QStringDecoder>

#include <algorithm>

namespace xjt::batch {

namespace {

std::optional<QString> DecodeStrictly(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A sequence cut short at the end comes out as U+FFFD without an error.
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

std::optional<QString> DecodeGbk(QByteArrayView bytes) {
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    // GBK leaves 0x80 and 0xFF undefined; ICU reads them as private-use characters that no text
    // Excel saves holds.
    const bool privateUse = std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
        return ch.category() == QChar::Other_PrivateUse;
    });
    if (privateUse)
        return std::nullopt;
    return text;
}

// An OLE compound file, the container of Office's older files and of an encrypted workbook.
bool LooksLikeCompoundFile(QByteArrayView bytes) {
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// True when the compound file holds a stream of this name (its directory spells names in
// UTF-16LE).
bool HoldsStream(QByteArrayView bytes, QStringView name) {
    QByteArray utf16;
    for (const QChar ch : name)
        utf16 += QByteArray(1, static_cast<char>(ch.unicode())) + QByteArray(1, '\0');
    return bytes.indexOf(utf16) >= 0;
}

// A decoded text without the NUL characters that end it.
std::optional<QString> Unpadded(std::optional<QString> text) {
    if (text) {
        while (text->endsWith(QChar(u'\0')))
            text->chop(1);
    }
    return text;
}

// The bytes with the NULs that pad their end dropped.
QByteArrayView WithoutPadding(QByteArrayView bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return bytes.first(end);
}

} // namespace

QString UnreadableReason(QByteArrayView bytes) {
    if (LooksLikeCompoundFile(bytes)) {
        if (HoldsStream(bytes, u"EncryptedPackage") || HoldsStream(bytes, u"EncryptionInfo"))
            return QStringLiteral("这个 Excel 表格设了打开密码，本程序打不开：请在 Excel 里打开它，"
                                  "在“文件 > 信息 > 保护工作簿 > 用密码进行加密”里清除密码并保存，"
                                  "再打开它");
        if (HoldsStream(bytes, u"Workbook") || HoldsStream(bytes, u"Book"))
            return QStringLiteral("这是旧版 Excel 表格（.xls），本程序读不了：请在 Excel 或 WPS "
                                  "里打开它，另存为“Excel 工作簿（*.xlsx）”，再打开另存的文件");
        return QStringLiteral("这是旧版 Office 文件（如 .doc、.xls），不是号码清单：请另存为 "
                              ".xlsx 表格或文本文件");
    }
    if (WithoutPadding(bytes).contains('\0'))
        return QStringLiteral("文件里有空字节（NUL），不是文本文件，或者已被其他程序写坏：请在"
                              "记事本或 Excel 里打开它，另存为文本文件或 .xlsx 表格");
    return QStringLiteral("无法识别它的编码（应为UTF-8、带BOM的UTF-16或GBK文本）：请在记事本里"
                          "打开它，另存为“UTF-8”编码");
}

std::optional<QString> DecodeInput(const QByteArray& whole) {
    const QByteArrayView bytes = WithoutPadding(whole);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodeStrictly(QStringDecoder::Utf8, bytes.sliced(3));
    // A UTF-16 list's last character may end in a NUL byte of its own: its padding is cut
    // from the bytes as they are, to a whole number of characters.
    const QByteArrayView utf16 =
        QByteArrayView(whole).first(std::min(whole.size(), bytes.size() + bytes.size() % 2));
    if (bytes.startsWith("\xFF\xFE"))
        return Unpadded(DecodeStrictly(QStringDecoder::Utf16LE, utf16.sliced(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return Unpadded(DecodeStrictly(QStringDecoder::Utf16BE, utf16.sliced(2)));
    if (bytes.contains('\0'))
        return std::nullopt;
    if (std::optional<QString> utf8 = DecodeStrictly(QStringDecoder::Utf8, bytes))
        return utf8;
    return DecodeGbk(bytes);
}

} // namespace xjt::batch
