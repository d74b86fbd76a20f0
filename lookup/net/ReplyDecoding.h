#pragma once

#include "ReplyReader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <string>
#include <vector>

namespace xjt {

// The text of a reply body: decoded by the charset its Content-Type names; byte for byte
// (ISO-8859-1) when there is no Content-Type, no charset, or a charset no decoder knows.
// A charset named inside the page itself is never looked at.
QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body);

// Decodes a body as it arrives, piece by piece, to the same text DecodeReplyBody gives for the
// whole, so that no long pause follows the last byte. The text is written straight into the
// reply's own buffer. In a charset where ASCII bytes stand for themselves outside a multibyte
// character, long runs of them are widened here and only the rest goes to the charset's decoder,
// which a thread opens once per charset and keeps.
class BodyDecoder final : public ReplyBodySink {
public:
    BodyDecoder() = default;
    ~BodyDecoder() override;
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    void Begin(const std::optional<std::string>& contentType,
               std::optional<std::uint64_t> length) override;
    void Append(std::string_view bytes) override;
    QString Take();

private:
    // The decoder a thread keeps for a charset, or none there is; lent to one body at a time.
    struct Kept {
        QByteArray name;
        std::optional<QStringDecoder> decoder;
        bool widensAscii = false; // long ASCII runs may go around the decoder
    };
    // None where the thread is lent nothing to keep them in (ThreadKept.h).
    static std::vector<Kept>* ThisThreadsDecoders();
    static Kept Borrow(const QByteArray& name);
    static void HandBack(Kept kept);

    void MakeRoomFor(std::size_t bytes);
    void Decode(const char* bytes, qsizetype size);
    void DecodeRun(const char* bytes, qsizetype size);
    char16_t* Unfilled();
    void MakeRoomInside(qsizetype units);

    std::optional<Kept> kept_; // without a decoder: byte for byte
    // How many ASCII bytes the decoder has been given since its last other byte, up to the
    // number after which no multibyte character can still be open.
    int asciiSinceOther_ = 0;
    std::optional<std::uint64_t> length_;
    QString text_;
    qsizetype filled_ = 0; // while a piece is decoded: how much of the text is written
};

// The charset parameter of a Content-Type value, unquoted; empty when it names none.
QByteArray CharsetOf(QByteArrayView contentType);

} // namespace xjt
