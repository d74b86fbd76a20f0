#include "ReplyDecoding.h"

#include "ThreadKept.h"

#include <QByteArrayList>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define XJT_WIDENS_WITH_SSE2 1
#endif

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

// After this many ASCII bytes no multibyte character of a charset that widens ASCII can still be
// open: in each of them an ASCII byte is at most the last byte of a character or, in GB18030, the
// second or fourth, with a byte above 0x7F between.
constexpr int kSettled = 3;
// A run of ASCII bytes this long after the settled ones is worth going around the decoder.
constexpr int kLongAsciiRun = 16;

// Charsets in which every byte below 0x80 outside a multibyte character is that ASCII character,
// and a multibyte character never holds more than one ASCII byte in a row. Named as the
// decoders name themselves.
bool WidensAscii(const QByteArray& name) {
    static const QByteArrayList kNames = {"GBK",       "GB18030", "Big5",   "Big5-HKSCS",
                                          "Shift_JIS", "EUC-JP",  "EUC-KR", "windows-874",
                                          "KOI8-R",    "KOI8-U",  "TIS-620"};
    return kNames.contains(name) || name.startsWith("windows-125") || name.startsWith("ISO-8859-");
}

// And the decoder agrees: each ASCII byte, on its own, is its character.
bool DecodesAsciiAsItself(QStringDecoder& decoder) {
    std::array<char, 128> ascii{};
    for (std::size_t i = 0; i < ascii.size(); ++i)
        ascii[i] = static_cast<char>(i);
    const QString text = decoder.decode(QByteArrayView(ascii.data(), ascii.size()));
    decoder.resetState();
    if (text.size() != static_cast<qsizetype>(ascii.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() != i)
            return false;
    }
    return true;
}

// Widens the ASCII bytes at the start of `bytes` into `out`, which has room for `size` units;
// returns how many there were.
qsizetype WidenAsciiRun(const char* bytes, qsizetype size, char16_t* out) {
    qsizetype at = 0;
#ifdef XJT_WIDENS_WITH_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; at + 16 <= size; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        if (const int high = _mm_movemask_epi8(chunk); high != 0) {
            const qsizetype run = std::countr_zero(static_cast<unsigned>(high));
            for (qsizetype i = 0; i < run; ++i)
                out[at + i] = static_cast<char16_t>(bytes[at + i]);
            return at + run;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; at < size && static_cast<unsigned char>(bytes[at]) < 0x80; ++at)
        out[at] = static_cast<char16_t>(bytes[at]);
    return at;
}

// The first byte at or after `from` that is above 0x7F (`high`) or not; `size` if there is none.
template <bool high> qsizetype FindByte(const char* bytes, qsizetype from, qsizetype size) {
    qsizetype at = from;
#ifdef XJT_WIDENS_WITH_SSE2
    for (; at + 16 <= size; at += 16) {
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at))));
        if constexpr (!high)
            mask ^= 0xFFFFu;
        if (mask != 0)
            return at + std::countr_zero(mask);
    }
#endif
    while (at < size && (static_cast<unsigned char>(bytes[at]) >= 0x80) != high)
        ++at;
    return at;
}

// The decoders a thread keeps, at most a few: the site names one charset.
constexpr std::size_t kKeptDecoders = 4;

} // namespace

std::vector<BodyDecoder::Kept>* BodyDecoder::ThisThreadsDecoders() {
    ThreadKept* kept = ThreadKept::Here();
    return kept ? kept->Get<std::vector<Kept>>().get() : nullptr;
}

// A decoder opens and looks its charset up at some cost; each thread keeps the one of each
// charset it last used, with its state reset.
BodyDecoder::Kept BodyDecoder::Borrow(const QByteArray& name) {
    if (std::vector<Kept>* kept = ThisThreadsDecoders()) {
        const auto found = std::find_if(kept->begin(), kept->end(),
                                        [&](const Kept& each) { return each.name == name; });
        if (found != kept->end()) {
            Kept borrowed = std::move(*found);
            kept->erase(found);
            return borrowed;
        }
    }
    Kept opened{name, QStringDecoder(name.constData())};
    if (!opened.decoder->isValid())
        opened.decoder.reset();
    else
        opened.widensAscii =
            WidensAscii(opened.decoder->name()) && DecodesAsciiAsItself(*opened.decoder);
    return opened;
}

void BodyDecoder::HandBack(Kept kept) {
    std::vector<Kept>* keptHere = ThisThreadsDecoders();
    if (!keptHere || keptHere->size() >= kKeptDecoders)
        return;
    if (kept.decoder)
        kept.decoder->resetState();
    keptHere->push_back(std::move(kept));
}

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

BodyDecoder::~BodyDecoder() {
    if (kept_)
        HandBack(std::move(*kept_));
}

void BodyDecoder::Begin(const std::optional<std::string>& contentType,
                        std::optional<std::uint64_t> length) {
    if (kept_)
        HandBack(std::move(*kept_));
    kept_.reset();
    asciiSinceOther_ = kSettled;
    if (contentType) {
        const QByteArray charset = CharsetOf(QByteArrayView(*contentType));
        if (!charset.isEmpty())
            kept_ = Borrow(DecoderNameFor(charset));
    }
    length_ = length;
}

void BodyDecoder::Append(std::string_view bytes) {
    MakeRoomFor(bytes.size());
    const auto size = static_cast<qsizetype>(bytes.size());
    if (!kept_ || !kept_->decoder) {
        text_.append(QLatin1StringView(bytes.data(), size));
        return;
    }
    // The text is opened to its whole capacity while the piece is decoded into it.
    filled_ = text_.size();
    if (text_.capacity() - filled_ < size)
        text_.reserve(std::max(filled_ + size, 2 * text_.capacity()));
    text_.resize(text_.capacity());
    Decode(bytes.data(), size);
    text_.resize(filled_);
}

// Long ASCII runs are widened here, once the decoder has been given enough ASCII bytes that no
// character of its can still be open; everything else goes to the decoder in the order it came.
void BodyDecoder::Decode(const char* bytes, qsizetype size) {
    if (!kept_->widensAscii) {
        DecodeRun(bytes, size);
        return;
    }
    qsizetype at = 0;
    while (at < size) {
        if (asciiSinceOther_ >= kSettled) {
            MakeRoomInside(size - at);
            const qsizetype run = WidenAsciiRun(bytes + at, size - at, Unfilled());
            filled_ += run;
            at += run;
            if (at == size)
                break;
        }
        // The decoder's part: up to kSettled bytes into an ASCII run long enough to go around it,
        // or to the end of the piece.
        int ascii = asciiSinceOther_;
        qsizetype end = at;
        while (end < size) {
            if (static_cast<unsigned char>(bytes[end]) >= 0x80) {
                end = FindByte<false>(bytes, end, size);
                ascii = 0;
                continue;
            }
            const qsizetype runEnd = FindByte<true>(bytes, end, size);
            const qsizetype run = ascii + (runEnd - end);
            if (run >= kSettled + kLongAsciiRun || (runEnd == size && run >= kSettled)) {
                end += kSettled - ascii;
                ascii = kSettled;
                break;
            }
            ascii = static_cast<int>(run);
            end = runEnd;
        }
        DecodeRun(bytes + at, end - at);
        asciiSinceOther_ = ascii;
        at = end;
    }
}

// Straight into the text where it has room for what the decoder may write, else through a
// buffer on the stack, a piece at a time.
void BodyDecoder::DecodeRun(const char* bytes, qsizetype size) {
    QStringDecoder& decoder = *kept_->decoder;
    if (decoder.requiredSpace(size) <= text_.size() - filled_) {
        const QChar* end =
            decoder.appendToBuffer(text_.data() + filled_, QByteArrayView(bytes, size));
        filled_ = end - text_.constData();
        return;
    }
    std::array<QChar, 4096> buffer;
    qsizetype piece = 1024;
    while (piece > 1 && decoder.requiredSpace(piece) > static_cast<qsizetype>(buffer.size()))
        piece /= 2;
    for (qsizetype at = 0; at < size; at += piece) {
        const qsizetype count = std::min(piece, size - at);
        const QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes + at, count));
        const qsizetype made = end - buffer.data();
        MakeRoomInside(made);
        std::copy(buffer.cbegin(), buffer.cbegin() + made, text_.begin() + filled_);
        filled_ += made;
    }
}

char16_t* BodyDecoder::Unfilled() {
    return reinterpret_cast<char16_t*>(text_.data()) + filled_;
}

// A decoder that gives more units than bytes (a few characters of Big5-HKSCS are two) may
// outgrow the room; the text then grows as QString does.
void BodyDecoder::MakeRoomInside(qsizetype units) {
    if (text_.size() - filled_ >= units)
        return;
    text_.resize(filled_);
    text_.reserve(std::max(filled_ + units, 2 * text_.capacity()));
    text_.resize(text_.capacity());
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
    if (kept_)
        HandBack(std::move(*kept_));
    kept_.reset();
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
