#include "SiteConnection.h"

#include "HostResolver.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <memory>
#include <tuple>

namespace xjt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Often enough for a window to feel alive.
constexpr auto kPaintGap = std::chrono::milliseconds(20);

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

bool IsDrop(const error_code& error) {
    return error == asio::error::eof || error == asio::error::connection_reset ||
           error == asio::error::broken_pipe || error == asio::error::connection_aborted;
}

} // namespace

SiteConnection::SiteConnection(ConnectionTimeouts timeouts, std::function<void()> whileWaiting,
                               HostResolver resolver)
    : timeouts_(timeouts)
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
    Pending<> connected;
    socket_->async_connect(endpoint, connected.Handler());
    if (!RunUntil([&] { return connected.Completed(); }, connectEnd))
        FailTimedOut(QueryErrorKind::ConnectTimeOut, "connect time-out to " + host);
    const auto [error] = connected.Take();
    if (error)
        Fail(QueryErrorKind::Network, "cannot connect to " + host + ": " + error.message());
    host_ = host;
    port_ = port;
}

void SiteConnection::Write(std::string_view bytes) {
    Pending<std::size_t> written;
    asio::async_write(*socket_, asio::buffer(bytes), written.Handler());
    if (!RunUntil([&] { return written.Completed(); }, WaitEnd(timeouts_.read)))
        FailTimedOut(QueryErrorKind::ReadTimeOut, "write time-out");
    const auto [error, count] = written.Take();
    if (IsDrop(error)) {
        Close();
        throw ConnectionDropped("connection dropped while sending: " + error.message());
    }
    if (error)
        Fail(QueryErrorKind::Network, "cannot send: " + error.message());
}

std::size_t SiteConnection::ReadSome(std::span<char> into) {
    Pending<std::size_t> read;
    socket_->async_read_some(asio::buffer(into.data(), into.size()), read.Handler());
    if (!RunUntil([&] { return read.Completed(); }, WaitEnd(timeouts_.read)))
        FailTimedOut(QueryErrorKind::ReadTimeOut, "read time-out");
    const auto [error, count] = read.Take();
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
    if (Clock::now() < nextPaint_)
        return;
    if (whileWaiting_) {
        try {
            whileWaiting_();
        } catch (...) {
            Close();
            throw;
        }
    }
    // Counted from the end of the call, so that a slow callback still leaves the network a turn.
    nextPaint_ = Clock::now() + kPaintGap;
}

void SiteConnection::Fail(QueryErrorKind kind, const std::string& what) {
    Close();
    throw QueryError(kind, what);
}

} // namespace xjt
