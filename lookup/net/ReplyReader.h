#pragma once

#include <cstdint>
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
    std::string body;                    // whole, with any chunking removed; empty with a sink
    bool keepAlive = false;              // the server lets the connection be used again
};

// Far above any real page, and still a bound on what a site that keeps streaming can cost.
inline constexpr std::uint64_t kReplyBodyCap = 64 * 1024 * 1024;

// Takes a reply's body piece by piece as it arrives, instead of the reader keeping it whole.
class ReplyBodySink {
public:
    virtual ~ReplyBodySink() = default;
    // Once the final reply's head is in, before its first body byte. `length` is the
    // Content-Length, when there is one; never above the body cap.
    virtual void Begin(const std::optional<std::string>& contentType,
                       std::optional<std::uint64_t> length) = 0;
    virtual void Append(std::string_view bytes) = 0;
};

// Reads one reply from the bytes a server sends, in pieces of any size: skips interim
// "100 Continue" replies and takes bodies that are chunked, have a length, or run to the close.
// Throws QueryError for bytes that are not a well-formed reply.
class ReplyReader {
public:
    // Without a sink the reader keeps the body in ReplyMessage::body.
    explicit ReplyReader(ReplyBodySink* sink = nullptr);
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
