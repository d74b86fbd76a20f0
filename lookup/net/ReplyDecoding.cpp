#include "ReplyDecoding.h"

#include <QByteArrayList>

#include <algorithm>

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
    length_ = length;
}

void BodyDecoder::Append(std::string_view bytes) {
    MakeRoomFor(bytes.size());
    const QByteArrayView piece(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (decoder_)
        text_.append(decoder_->decode(piece));
    else
        text_.append(QLatin1StringView(piece));
}

// Text that grows as it comes is copied again and again, and one copy of tens of megabytes
// stalls the window. No charset gives more characters than bytes, so the Content-Length is room
// enough; without one, a body past a megabyte gets room for the cap at once. Room is made only
// once bytes come and never past the cap, so a length that lies costs no more than an honest
// body at the cap.
void BodyDecoder::MakeRoomFor(std::size_t bytes) {
    constexpr qsizetype kGrowingBody = 1024 * 1024;
    const auto cap = static_cast<qsizetype>(kReplyBodyCap);
    if (text_.isNull() && length_)
        text_.reserve(std::min(static_cast<qsizetype>(*length_), cap));
    else if (!length_ && text_.capacity() < cap &&
             text_.size() + static_cast<qsizetype>(bytes) > kGrowingBody)
        text_.reserve(cap);
}

QString BodyDecoder::Take() {
    text_.squeeze(); // what the cap reserved and the body did not use
    return std::move(text_);
}

QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body) {
    BodyDecoder decoder;
    decoder.Begin(contentType, body.size());
    decoder.Append(body);
    return decoder.Take();
}

} // namespace xjt
