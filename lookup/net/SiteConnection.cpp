#include "SiteConnection.h"

#include "ThreadKept.h"

#include "HostResolver.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>

#ifndef _WIN32
#include <sys/socket.h>

#include <cerrno>
#endif

#include <algorithm>
#include <memory>
#include <tuple>

namespace xjt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Often enough for a window to feel alive.
// A window repainted this often shows no stall; counted from the start of each call, so that the
// time the caller spends painting does not stretch the gap.
constexpr auto kPaintGap = std::chrono::milliseconds(16);
// After a callback, the network's turn before the next one, however long the callback took.
constexpr auto kNetworkTurn = std::chrono::milliseconds(2);

// The outcome of one asynchronous operation. Its handler holds the result by shared pointer,
// so a handler that runs late, after its waiter gave up, writes nowhere harmful.
template <class... Values> class Pending {
public:
    using Result = std::tuple<error_code, Values...>;

    auto Handler() {
        return [result = result_](error_code error, Values... values) {
            result->emplace(error, std::move(values)...);
        };
    }
    bool Completed() const { return result_->has_value(); }
    Result Take() { return std::move(**result_); }

private:
    std::shared_ptr<std::optional<Result>> result_ = std::make_shared<std::optional<Result>>();
};

struct KeptLoop {
    asio::io_context loop{1};
};

// The waits on the network of the thread's connections, kept while the thread is lent what its
// requests keep (ThreadKept.h): its descriptors are made once, not for every connection. Only one
// wait runs on it at a time, the caller's own. Otherwise the connection's own.
std::shared_ptr<asio::io_context> LoopHere() {
    if (ThreadKept* kept = ThreadKept::Here()) {
        std::shared_ptr<KeptLoop> here = kept->Get<KeptLoop>();
        return {here, &here->loop};
    }
    return std::make_shared<asio::io_context>(1);
}

bool IsWouldBlock(const error_code& error) {
    return error == asio::error::would_block || error == asio::error::try_again ||
           error == asio::error::interrupted;
}

bool IsDrop(const error_code& error) {
    return error == asio::error::eof || error == asio::error::connection_reset ||
           error == asio::error::broken_pipe || error == asio::error::connection_aborted;
}

} // namespace

SiteConnection::SiteConnection(ConnectionTimeouts timeouts, std::function<void()> whileWaiting,
                               HostResolver resolver)
    : loop_(LoopHere())
    , io_(*loop_)
    , timeouts_(timeouts)
    , whileWaiting_(std::move(whileWaiting))
    , resolver_(std::move(resolver))
    , nextPaint_(Clock::now() + kPaintGap) {}

SiteConnection::~SiteConnection() {
    Close();
}

void SiteConnection::EndWaitsBy(Clock::time_point deadline) {
    lastWaitEnd_ = deadline;
}

bool SiteConnection::IsOpenTo(const std::string& host, std::uint16_t port) const {
    return socket_ && socket_->is_open() && host_ == host && port_ == port;
}

void SiteConnection::Open(const std::string& host, std::uint16_t port) {
    Close();
    const tcp::endpoint endpoint(Resolve(host), port);
    // Counted once the address is known, so that a slow name service takes none of it.
    const Clock::time_point connectEnd = WaitEnd(timeouts_.connect);

    socket_.emplace(io_);
    error_code error;
    // Non-blocking from the start, so that each read and write is one system call and only a
    // socket that is not ready costs a wait.
    socket_->open(tcp::v4(), error);
    if (!error)
        socket_->non_blocking(true, error);
    if (!error)
        error = Connect(endpoint, connectEnd, host);
    if (error)
        Fail(QueryErrorKind::Network, "cannot connect to " + host + ": " + error.message());
    drained_ = true;
    host_ = host;
    port_ = port;
}

// Windows connects through its own completion port; elsewhere the connect is started here and
// the socket's error read once it is writable, with no poll of its own.
error_code SiteConnection::Connect(const tcp::endpoint& endpoint, Clock::time_point deadline,
                                   const std::string& host) {
    PaintIfDue();
#ifdef _WIN32
    Pending<> connected;
    socket_->async_connect(endpoint, connected.Handler());
    if (!RunUntil([&] { return connected.Completed(); }, deadline))
        FailTimedOut(QueryErrorKind::ConnectTimeOut, "connect time-out to " + host);
    return std::get<0>(connected.Take());
#else
    const int socket = socket_->native_handle();
    if (::connect(socket, endpoint.data(), static_cast<socklen_t>(endpoint.size())) == 0)
        return {};
    if (errno != EINPROGRESS && errno != EINTR)
        return {errno, asio::error::get_system_category()};
    if (const error_code waited =
            WaitUntilReady(tcp::socket::wait_write, deadline, QueryErrorKind::ConnectTimeOut,
                           "connect time-out to " + host))
        return waited;
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
        return {errno, asio::error::get_system_category()};
    return {pending, asio::error::get_system_category()};
#endif
}

void SiteConnection::Write(std::string_view bytes) {
    PaintIfDue();
    const Clock::time_point deadline = WaitEnd(timeouts_.read);
    error_code error;
    while (!bytes.empty()) {
        const std::size_t count = socket_->write_some(asio::buffer(bytes), error);
        bytes.remove_prefix(count);
        if (IsWouldBlock(error))
            error = WaitUntilReady(tcp::socket::wait_write, deadline, QueryErrorKind::ReadTimeOut,
                                   "write time-out");
        if (error)
            break;
    }
    if (IsDrop(error)) {
        Close();
        throw ConnectionDropped("connection dropped while sending: " + error.message());
    }
    if (error)
        Fail(QueryErrorKind::Network, "cannot send: " + error.message());
}

// A read right after the socket gave all it had could only say so again, so it waits first.
std::size_t SiteConnection::ReadSome(std::span<char> into) {
    PaintIfDue();
    const Clock::time_point deadline = WaitEnd(timeouts_.read);
    error_code error;
    std::size_t count = 0;
    do {
        if (drained_)
            error = WaitUntilReady(tcp::socket::wait_read, deadline, QueryErrorKind::ReadTimeOut,
                                   "read time-out");
        if (!error)
            count = socket_->read_some(asio::buffer(into.data(), into.size()), error);
        drained_ = error || count < into.size();
    } while (IsWouldBlock(error));
    if (error == asio::error::eof)
        return 0;
    if (IsDrop(error)) {
        Close();
        throw ConnectionDropped("connection dropped while reading: " + error.message());
    }
    if (error)
        Fail(QueryErrorKind::Network, "cannot read: " + error.message());
    return count;
}

void SiteConnection::Close() {
    if (!socket_)
        return;
    error_code ignored;
    socket_->shutdown(tcp::socket::shutdown_both, ignored);
    socket_->close(ignored);
    socket_.reset();
    // Let the cancelled operations finish so that nothing of this connection lingers.
    io_.restart();
    io_.poll();
}

// Giving up leaves the look-up running on its own thread; its answer then goes to whoever awaits
// it by then, or nowhere.
asio::ip::address_v4 SiteConnection::Resolve(const std::string& host) {
    if (const auto numeric = NumericAddress(host))
        return *numeric; // its own answer, with nothing to wait for
    const Clock::time_point deadline = WaitEnd(timeouts_.resolve);
    const std::shared_future<ResolvedHost> pending = resolver_.Resolve(host);
    while (pending.wait_until(std::min(nextPaint_, deadline)) != std::future_status::ready) {
        if (Clock::now() >= deadline)
            FailTimedOut(QueryErrorKind::ConnectTimeOut,
                         "connect time-out to " + host + ": its name did not resolve");
        PaintIfDue();
    }
    const auto [error, address] = pending.get();
    if (error)
        Fail(QueryErrorKind::Network, "cannot resolve " + host + ": " + error.message());
    return address;
}

error_code SiteConnection::WaitUntilReady(tcp::socket::wait_type wait, Clock::time_point deadline,
                                          QueryErrorKind kind, const std::string& what) {
    Pending<> ready;
    socket_->async_wait(wait, ready.Handler());
    if (!RunUntil([&] { return ready.Completed(); }, deadline))
        FailTimedOut(kind, what);
    return std::get<0>(ready.Take());
}

bool SiteConnection::RunUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        PaintIfDue();
        const auto now = Clock::now();
        if (io_.stopped())
            io_.restart();
        if (now >= deadline) {
            io_.poll(); // what arrived while the callback ran still counts
            return done();
        }
        // Returns as soon as one handler has run, so a completed operation costs no extra wait.
        io_.run_one_for(std::min(deadline, nextPaint_) - now);
    }
    return true;
}

SiteConnection::Clock::time_point SiteConnection::WaitEnd(std::chrono::milliseconds timeout) const {
    return std::min(Clock::now() + timeout, lastWaitEnd_);
}

void SiteConnection::FailTimedOut(QueryErrorKind kind, const std::string& what) {
    if (Clock::now() >= lastWaitEnd_)
        Fail(QueryErrorKind::RequestTimeOut, "request time-out");
    Fail(kind, what);
}

void SiteConnection::PaintIfDue() {
    const auto started = Clock::now();
    if (started < nextPaint_)
        return;
    if (whileWaiting_) {
        try {
            whileWaiting_();
        } catch (...) {
            Close();
            throw;
        }
    }
    nextPaint_ = std::max(started + kPaintGap, Clock::now() + kNetworkTurn);
}

void SiteConnection::Fail(QueryErrorKind kind, const std::string& what) {
    Close();
    throw QueryError(kind, what);
}

} // namespace xjt
