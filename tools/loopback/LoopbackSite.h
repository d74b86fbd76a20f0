#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xjt::loopback {

// One request exactly as it came in.
struct Request {
    int connection = 0; // 1 for the first connection the site accepted, 2 for the next, ...
    std::string head;   // request line and header fields, up to and including the empty line
    std::string body;   // as many bytes as Content-Length gave

    std::string Raw() const { return head + body; }
    std::string Target() const; // the second word of the request line
};

// What the site sends back, byte for byte, well-formed or not.
struct Reply {
    enum class After {
        KeepOpen, // wait for the next request on the same connection
        Close,    // close the connection once the bytes are out
        Reset,    // abort the connection (RST) once the bytes are out
    };

    std::string bytes;
    After after = After::KeepOpen;
    std::chrono::milliseconds delay{0}; // silence before the first byte
    bool drip = false;                  // one byte per write
    std::chrono::milliseconds dripGap{0};
};

using Handler = std::function<Reply(const Request&)>;

// A real HTTP/1 site on 127.0.0.1 with its own thread: it reads each request (head and a body
// of Content-Length bytes), records it, and answers with what the handler returns. The same site
// also answers on 127.0.0.2 at the same port, for tests that need a second host name.
class LoopbackSite {
public:
    // Port 0 picks a free port.
    explicit LoopbackSite(Handler handler, std::uint16_t port = 0);
    // Answers requests with these replies in order; once they run out, closes connections.
    explicit LoopbackSite(std::vector<Reply> script);
    ~LoopbackSite();
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    std::uint16_t Port() const;
    std::string BaseUrl() const; // "http://127.0.0.1:<port>/"

    std::vector<Request> Requests() const;
    int ConnectionsAccepted() const;
    // True once every accepted connection has been closed, by either side.
    bool WaitUntilAllClosed(std::chrono::milliseconds limit) const;
    // True once the connection with this number has been closed, by either side.
    bool WaitUntilClosed(int connection, std::chrono::milliseconds limit) const;

    // Serves on 127.0.0.1:port on the calling thread until the process ends.
    static void ServeForever(Handler handler, std::uint16_t port);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace xjt::loopback
