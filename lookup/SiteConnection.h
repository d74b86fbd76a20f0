#pragma once

#include "lookup/QueryError.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace xjt {

// The peer closed or reset the connection while a request was going out or awaited its reply.
class ConnectionDropped : public QueryError {
public:
    using QueryError::QueryError;
};

// One TCP connection to the site, used synchronously: every wait runs a private io_context in
// short slices and calls whileWaiting between them, so the caller's window can keep painting.
class SiteConnection {
public:
    SiteConnection(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds readTimeout,
                   std::function<void()> whileWaiting);
    ~SiteConnection();
    SiteConnection(const SiteConnection&) = delete;
    SiteConnection& operator=(const SiteConnection&) = delete;

    bool IsOpenTo(const std::string& host, std::uint16_t port) const;
    // Resolves the host to its first IPv4 address and connects within the connect time-out.
    void Open(const std::string& host, std::uint16_t port);
    void Write(std::string_view bytes);
    // Waits at most the read time-out for data; returns 0 once the server has closed its side.
    std::size_t ReadSome(std::span<char> into);
    void Close();

private:
    void RunUntil(const std::function<bool()>& done);
    [[noreturn]] void Fail(const std::string& what);

    boost::asio::io_context io_;
    std::optional<boost::beast::tcp_stream> stream_;
    std::string host_;
    std::uint16_t port_ = 0;
    std::chrono::milliseconds connectTimeout_;
    std::chrono::milliseconds readTimeout_;
    std::function<void()> whileWaiting_;
};

} // namespace xjt
