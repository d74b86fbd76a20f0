#include "ReplyDecoding.h"

#include <QByteArrayList>

namespace xjt {

namespace {

// Pages labelled GB2312 are written in GBK, its superset, and the desktops this tool comes from
// decode the label as GBK; a strict GB2312 decoder would spoil every GBK-only character.
QByteArray DecoderNameFor(const QByteArray& charset) {
    static const QByteArrayList kGbkLabels = {"gb2312", "gb_2312",   "gb_2312-80",      "csgb2312",
                                              "x-gbk",  "iso-ir-58", "csiso58gb231280", "chinese"};
    for (const QByteArray& label : kGbkLabels) {
        if (charset.compare(label, Qt::CaseInsensitive) == 0)
            return "GBK";
    }
    return charset;
}

} // namespace

QByteArray CharsetOf(QByteArrayView contentType) {
    const QByteArrayList parts = contentType.toByteArray().split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals < 0 || parts[i].left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        return value;
    }
    return {};
}

void BodyDecoder::Begin(const std::optional<std::string>& contentType,
                        std::optional<std::uint64_t> length) {
    decoder_.reset();
    if (contentType) {
        const QByteArray charset = CharsetOf(QByteArrayView(*contentType));
        if (!charset.isEmpty()) {
            decoder_.emplace(DecoderNameFor(charset).constData());
            if (!decoder_->isValid())
                decoder_.reset();
        }
    }
    expectedBytes_ = length.value_or(0);
}

void BodyDecoder::Append(std::string_view bytes) {
    // No charset gives more characters than bytes. Reserving only once bytes come keeps a length
    // that lies from costing anything before then, and the reader never passes one past the cap.
    if (text_.isNull() && expectedBytes_ > 0)
        text_.reserve(static_cast<qsizetype>(expectedBytes_));
    const QByteArrayView piece(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (decoder_)
        text_.append(decoder_->decode(piece));
    else
        text_.append(QLatin1StringView(piece));
}

QString BodyDecoder::Take() {
    return std::move(text_);
}

QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body) {
    BodyDecoder decoder;
    decoder.Begin(contentType, std::nullopt);
    decoder.Append(body);
    return decoder.Take();
}

} // namespace xjt
