// Feeds arbitrary server bytes through the client's reply reading, cookie taking and decoding.
// The first byte sets the size of the pieces the bytes arrive in, as a socket might split them.
#include "net/CookieStore.h"
#include "net/QueryError.h"
#include "net/QueryUrl.h"
#include "net/ReplyDecoding.h"
#include "net/ReplyReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] == 0 ? std::string::npos : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    xjt::ReplyReader reader;
    try {
        for (std::size_t at = 0; at < bytes.size() && !reader.Done(); at += piece)
            reader.Feed(bytes.substr(at, piece));
        reader.FeedEnd();
        const xjt::ReplyMessage reply = reader.Take();

        static const xjt::QueryUrl kPage =
            xjt::ParseQueryUrl(QStringLiteral("http://cx.example.com/iccid/"));
        xjt::CookieStore cookies;
        cookies.TakeFromReply(kPage, reply.setCookies);
        (void)cookies.HeaderFor(kPage);

        (void)xjt::DecodeReplyBody(reply.contentType, reply.body);
    } catch (const xjt::QueryError&) {
        // A malformed or cut-short reply is a clean failure.
    }
    return 0;
}
