#pragma once

#include "ReplyReader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <string>

namespace xjt {

// The text of a reply body: decoded by the charset its Content-Type names; byte for byte
// (ISO-8859-1) when there is no Content-Type, no charset, or a charset no decoder knows.
// A charset named inside the page itself is never looked at.
QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body);

// Decodes a body as it arrives, piece by piece, to the same text DecodeReplyBody gives for the
// whole, so that no long pause follows the last byte.
class BodyDecoder final : public ReplyBodySink {
public:
    void Begin(const std::optional<std::string>& contentType,
               std::optional<std::uint64_t> length) override;
    void Append(std::string_view bytes) override;
    QString Take();

private:
    void MakeRoomFor(std::size_t bytes);

    std::optional<QStringDecoder> decoder_; // none: byte for byte
    std::optional<std::uint64_t> length_;
    QString text_;
};

// The charset parameter of a Content-Type value, unquoted; empty when it names none.
QByteArray CharsetOf(QByteArrayView contentType);

} // namespace xjt
