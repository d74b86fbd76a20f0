#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xjt {

// The parts of a final reply that the client uses.
struct ReplyMessage {
    int status = 0;
    std::string statusLine; // "HTTP/1.1 404 Not Found"
    std::optional<std::string> contentType;
    std::vector<std::string> setCookies; // every Set-Cookie value, in order
    std::string body;                    // whole, with any chunking removed
    bool keepAlive = false;              // the server lets the connection be used again
};

// Reads one reply from the bytes a server sends, in pieces of any size: skips interim
// "100 Continue" replies and takes bodies that are chunked, have a length, or run to the close.
// Throws QueryError for bytes that are not a well-formed reply.
class ReplyReader {
public:
    ReplyReader();
    ~ReplyReader();
    ReplyReader(const ReplyReader&) = delete;
    ReplyReader& operator=(const ReplyReader&) = delete;

    void Feed(std::string_view bytes);
    // The server closed its side: completes a body that runs to the close, fails anything else.
    void FeedEnd();

    bool Done() const;
    bool SawAnyByte() const;
    // Bytes arrived after the end of the reply, so the connection can no longer be trusted.
    bool HasSurplus() const;

    ReplyMessage Take(); // once Done()

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace xjt
