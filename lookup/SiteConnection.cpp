/*
 * Runs asynchronous socket operations as blocking calls: a method starts one operation with a
 * Pending handler, RunUntil drives io_ until the result is in, and the method then takes it and
 * sorts its error. Open must have succeeded before Write or ReadSome, which use stream_ without
 * checking it. Errors close the connection before they are thrown; only an orderly end of the
 * stream is returned, as 0 from ReadSome.
 */
#include "lookup/SiteConnection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>

#include <memory>
#include <tuple>

namespace xjt {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// The window repaints between slices; a slice is short enough to feel smooth.
constexpr auto kSlice = std::chrono::milliseconds(20);

// The outcome of one asynchronous operation. Its handler holds the result by shared pointer,
// so a handler that runs late, after its waiter gave up, writes nowhere harmful.
template <class... Values> class Pending {
public:
    using Result = std::tuple<beast::error_code, Values...>;

    auto Handler() {
        return [result = result_](beast::error_code error, Values... values) {
            result->emplace(error, std::move(values)...);
        };
    }
    bool Completed() const { return result_->has_value(); }
    // Needs Completed() to be true, as the optional is dereferenced unchecked; the values are
    // moved out, so take them once.
    Result Take() { return std::move(**result_); }

private:
    std::shared_ptr<std::optional<Result>> result_ = std::make_shared<std::optional<Result>>();
};

// Counts eof as a drop, so a caller that accepts an orderly end must test for eof first, as
// ReadSome does.
bool IsDrop(const beast::error_code& error) {
    return error == asio::error::eof || error == asio::error::connection_reset ||
           error == asio::error::broken_pipe || error == asio::error::connection_aborted;
}

} // namespace

SiteConnection::SiteConnection(std::chrono::milliseconds connectTimeout,
                               std::chrono::milliseconds readTimeout,
                               std::function<void()> whileWaiting)
    : connectTimeout_(connectTimeout)
    , readTimeout_(readTimeout)
    , whileWaiting_(std::move(whileWaiting)) {}

SiteConnection::~SiteConnection() {
    Close();
}

// Compares the host as spelled in Open. is_open() tells only this side's state: a peer that has
// gone away shows up at the next read or write.
bool SiteConnection::IsOpenTo(const std::string& host, std::uint16_t port) const {
    return stream_ && stream_->socket().is_open() && host_ == host && port_ == port;
}

void SiteConnection::Open(const std::string& host, std::uint16_t port) {
    Close();
    Pending<tcp::resolver::results_type> resolved;
    tcp::resolver resolver(io_);
    resolver.async_resolve(tcp::v4(), host, std::to_string(port), resolved.Handler());
    RunUntil([&] { return resolved.Completed(); });
    const auto [resolveError, endpoints] = resolved.Take();
    if (resolveError || endpoints.empty())
        Fail("cannot resolve " + host + ": " + resolveError.message());

    stream_.emplace(io_);
    Pending<> connected;
    // The deadline is set before the operation it limits and starts here, so time spent resolving
    // does not count against it.
    stream_->expires_after(connectTimeout_);
    stream_->async_connect(endpoints.begin()->endpoint(), connected.Handler());
    RunUntil([&] { return connected.Completed(); });
    const auto [connectError] = connected.Take();
    if (connectError == beast::error::timeout)
        Fail("connect time-out to " + host);
    if (connectError)
        Fail("cannot connect to " + host + ": " + connectError.message());
    stream_->expires_never();
    // Recorded only once connected, so IsOpenTo cannot match a target that was never reached.
    host_ = host;
    port_ = port;
}

void SiteConnection::Write(std::string_view bytes) {
    Pending<std::size_t> written;
    stream_->expires_after(readTimeout_);
    // async_write sends all of `bytes`, in several pieces if need be, under the single deadline
    // set above. `bytes` must stay valid until this method returns.
    asio::async_write(*stream_, asio::buffer(bytes), written.Handler());
    RunUntil([&] { return written.Completed(); });
    const auto [error, count] = written.Take();
    if (IsDrop(error)) {
        Close();
        throw ConnectionDropped("connection dropped while sending: " + error.message());
    }
    if (error == beast::error::timeout)
        Fail("write time-out");
    if (error)
        Fail("cannot send: " + error.message());
    stream_->expires_never();
}

std::size_t SiteConnection::ReadSome(std::span<char> into) {
    Pending<std::size_t> read;
    stream_->expires_after(readTimeout_);
    stream_->async_read_some(asio::buffer(into.data(), into.size()), read.Handler());
    RunUntil([&] { return read.Completed(); });
    const auto [error, count] = read.Take();
    // Tested before IsDrop, which would turn it into an exception. The stream stays open on this
    // side, so closing it is left to the caller.
    if (error == asio::error::eof)
        return 0;
    if (IsDrop(error)) {
        Close();
        throw ConnectionDropped("connection dropped while reading: " + error.message());
    }
    if (error == beast::error::timeout)
        Fail("read time-out");
    if (error)
        Fail("cannot read: " + error.message());
    stream_->expires_never();
    return count;
}

// Does nothing without a stream, so repeated calls and the destructor's call are harmless. Socket
// errors are ignored because the peer may already have ended the connection.
void SiteConnection::Close() {
    if (!stream_)
        return;
    beast::error_code ignored;
    stream_->socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_->socket().close(ignored);
    stream_.reset();
    // Let the cancelled operations finish so that nothing of this connection lingers.
    io_.restart();
    // A stopped context would run nothing here, hence the restart first.
    io_.poll();
}

void SiteConnection::RunUntil(const std::function<bool()>& done) {
    io_.restart();
    auto lastCall = std::chrono::steady_clock::now();
    while (!done()) {
        // A context that runs out of work stops, and run_one_for would then return at once without
        // waiting.
        if (io_.stopped())
            io_.restart();
        io_.run_one_for(kSlice);
        // run_one_for returns early when a handler runs, so the elapsed time is checked to keep
        // the callback to about once a slice.
        if (whileWaiting_ && std::chrono::steady_clock::now() - lastCall >= kSlice) {
            try {
                whileWaiting_();
            } catch (...) {
                // Cancels the pending operation before the exception unwinds the buffers it uses.
                Close();
                throw;
            }
            lastCall = std::chrono::steady_clock::now();
        }
    }
}

void SiteConnection::Fail(const std::string& what) {
    Close();
    throw QueryError(what);
}

} // namespace xjt
