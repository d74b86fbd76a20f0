#pragma once

#include "HostResolver.h"
#include "QueryError.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace xjt {

// The peer closed or reset the connection while a request was going out or awaited its reply.
class ConnectionDropped : public QueryError {
public:
    explicit ConnectionDropped(const std::string& what)
        : QueryError(QueryErrorKind::Network, what) {}
};

struct ConnectionTimeouts {
    std::chrono::milliseconds resolve; // for the host's address, when it is a name
    std::chrono::milliseconds connect; // once the address is known
    std::chrono::milliseconds read;    // each silence while sending or receiving
};

// One TCP connection to the site, used synchronously on the caller's thread: every wait, for a
// host name's address or on the network (the one io_context of the thread's connections, kept
// while the thread is lent what its requests keep, ThreadKept.h; otherwise its own), runs in
// slices that end the moment the awaited answer or operation completes, and calls whileWaiting 16
// ms after the start of its previous call (later only when that call took longer, as the network
// then gets a turn of 2 ms), whether bytes flow or not, so the caller's window keeps painting. A
// whileWaiting that throws closes the connection at once, and the exception goes on to the caller.
class SiteConnection {
public:
    using Clock = std::chrono::steady_clock;

    SiteConnection(ConnectionTimeouts timeouts, std::function<void()> whileWaiting,
                   HostResolver resolver = {});
    ~SiteConnection();
    SiteConnection(const SiteConnection&) = delete;
    SiteConnection& operator=(const SiteConnection&) = delete;

    // Every wait from now on fails by this time at the latest, whatever its own time-out.
    void EndWaitsBy(Clock::time_point deadline);

    bool IsOpenTo(const std::string& host, std::uint16_t port) const;
    // Resolves the host to its first IPv4 address (no look-up for an address in numbers) within
    // the resolve time-out, then connects within the whole connect time-out. A name that has not
    // resolved in its time fails as a connect time-out, one that does not resolve as a network
    // failure.
    void Open(const std::string& host, std::uint16_t port);
    void Write(std::string_view bytes);
    // Waits at most the read time-out for data; returns 0 once the server has closed its side.
    std::size_t ReadSome(std::span<char> into);
    void Close();

private:
    boost::asio::ip::address_v4 Resolve(const std::string& host);
    boost::system::error_code Connect(const boost::asio::ip::tcp::endpoint& endpoint,
                                      Clock::time_point deadline, const std::string& host);
    // Until the socket can be read (or written) without blocking, or has failed; past the
    // deadline, a time-out of this kind.
    boost::system::error_code WaitUntilReady(boost::asio::socket_base::wait_type wait,
                                             Clock::time_point deadline, QueryErrorKind kind,
                                             const std::string& what);
    // False when the deadline came first; the operation is then still pending.
    bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline);
    Clock::time_point WaitEnd(std::chrono::milliseconds timeout) const;
    // A time-out of this kind, or of the whole request once its deadline has passed.
    [[noreturn]] void FailTimedOut(QueryErrorKind kind, const std::string& what);
    void PaintIfDue();
    [[noreturn]] void Fail(QueryErrorKind kind, const std::string& what);

    std::shared_ptr<boost::asio::io_context> loop_; // shared while kept (ThreadKept.h)
    boost::asio::io_context& io_;
    std::optional<boost::asio::ip::tcp::socket> socket_;
    // Every byte so far read, so the next read would only find the socket empty: wait first.
    bool drained_ = true;
    std::string host_;
    std::uint16_t port_ = 0;
    ConnectionTimeouts timeouts_;
    std::function<void()> whileWaiting_;
    HostResolver resolver_;
    Clock::time_point nextPaint_;
    Clock::time_point lastWaitEnd_ = Clock::time_point::max();
};

} // namespace xjt
