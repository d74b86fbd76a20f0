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

} // namespace

std::optional<QString> DecodeInput(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodeStrictly(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return DecodeStrictly(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return DecodeStrictly(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
    if (bytes.contains('\0'))
        return std::nullopt;
    if (std::optional<QString> utf8 = DecodeStrictly(QStringDecoder::Utf8, bytes))
        return utf8;
    return DecodeGbk(bytes);
}

} // namespace xjt::batch
