/*
 * Serves scripted or computed HTTP replies on loopback addresses, with Boost.Asio coroutines on a
 * single io_context. Accept starts one Serve coroutine per connection, which reads a request,
 * records it, asks the handler for a reply and sends it, then loops if the reply keeps the
 * connection open. LoopbackSite runs this on its own thread, while ServeForever uses the caller's.
 * The records that other threads query are guarded by mutex_, and the thread is joined before the
 * Impl is destroyed.
 */
#include "LoopbackSite.h"

#include <utility> // Boost 1.74's awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace xjt::loopback {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr std::string_view kEndOfHead = "\r\n\r\n";

// None when the value does not fit a size_t.
std::optional<std::size_t> ContentLength(std::string head) {
    // Header names are case-insensitive, so the by-value copy is lowered. The unsigned char
    // parameter matters: std::tolower is undefined for negative values.
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading line break ties the match to the start of a line, so a name such as
    // X-Content-Length is not taken for it.
    const std::string_view name = "\r\ncontent-length:";
    const std::size_t at = head.find(name);
    if (at == std::string::npos)
        return 0;
    std::size_t value = at + name.size();
    while (value < head.size() && head[value] == ' ')
        ++value;
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t length = 0;
    for (; value < head.size() && std::isdigit(static_cast<unsigned char>(head[value])); ++value) {
        const auto digit = static_cast<std::size_t>(head[value] - '0');
        // Tests for overflow before multiplying. With a 64-bit size_t the limit is
        // 18446744073709551615: after 1844674407370955161, a digit of 5 still fits and a 6 is
        // refused.
        if (length > (kMax - digit) / 10)
            return std::nullopt;
        length = length * 10 + digit;
    }
    return length;
}

// Suspends just the calling coroutine; other connections go on being served on the same thread.
asio::awaitable<void> Pause(std::chrono::milliseconds span) {
    asio::steady_timer timer(co_await asio::this_coro::executor, span);
    error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

// Takes one request off the connection, or none on a read error, end of stream or impossible
// length. The caller must pass the same pending string each time, as it holds bytes that arrived
// early.
asio::awaitable<std::optional<Request>> ReadRequest(tcp::socket& socket, std::string& pending) {
    error_code error;
    // The count runs through the blank line, but pending may hold more: async_read_until can read
    // past the delimiter into the body or the next request.
    const std::size_t headSize =
        co_await asio::async_read_until(socket, asio::dynamic_buffer(pending), kEndOfHead,
                                        asio::redirect_error(asio::use_awaitable, error));
    if (error)
        co_return std::nullopt;

    Request request;
    request.head = pending.substr(0, headSize);
    // A length no buffer could hold ends the connection like any unreadable request.
    const std::optional<std::size_t> length = ContentLength(request.head);
    // Written as a subtraction so that the sum below cannot overflow.
    if (!length || *length > pending.max_size() - headSize)
        co_return std::nullopt;
    const std::size_t total = headSize + *length;
    if (pending.size() < total) {
        // Asks for just the missing part: with a 60-byte head, a length of 10 and 65 bytes
        // pending, it reads 5 more.
        co_await asio::async_read(socket, asio::dynamic_buffer(pending),
                                  asio::transfer_exactly(total - pending.size()),
                                  asio::redirect_error(asio::use_awaitable, error));
        if (error)
            co_return std::nullopt;
    }
    request.body = pending.substr(headSize, total - headSize);
    // Whatever lies beyond this request stays for the next call.
    pending.erase(0, total);
    co_return request;
}

// Returns false once a write fails, which ends Serve. The reply is held by reference across
// suspensions, so it has to live in the caller's frame until this finishes.
asio::awaitable<bool> SendReply(tcp::socket& socket, const Reply& reply) {
    if (reply.delay.count() > 0)
        co_await Pause(reply.delay);
    error_code error;
    if (!reply.drip) {
        co_await asio::async_write(socket, asio::buffer(reply.bytes),
                                   asio::redirect_error(asio::use_awaitable, error));
        co_return !error;
    }
    for (const char byte : reply.bytes) {
        co_await asio::async_write(socket, asio::buffer(&byte, 1),
                                   asio::redirect_error(asio::use_awaitable, error));
        if (error)
            co_return false;
        // The gap follows the last byte too, so 5 bytes at 10 ms take at least 50 ms.
        if (reply.dripGap.count() > 0)
            co_await Pause(reply.dripGap);
    }
    co_return true;
}

void Finish(tcp::socket& socket, Reply::After after) {
    error_code ignored;
    // Lingering for zero seconds makes close() send a reset instead of an orderly end. Errors are
    // dropped here, since the peer may already be gone.
    if (after == Reply::After::Reset)
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
    else
        socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}

Handler ScriptHandler(std::vector<Reply> script) {
    // Shared ownership lets copies of the handler draw from one queue. When it runs dry, further
    // requests get an empty reply and a close.
    auto remaining = std::make_shared<std::deque<Reply>>(script.begin(), script.end());
    return [remaining](const Request&) {
        if (remaining->empty())
            return Reply{.bytes = {}, .after = Reply::After::Close};
        Reply next = std::move(remaining->front());
        remaining->pop_front();
        return next;
    };
}

} // namespace

std::string Request::Target() const {
    const std::size_t first = head.find(' ');
    // Without a first space, first + 1 wraps to 0 and the search is harmless; the check below then
    // returns empty. "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
    const std::size_t second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return {};
    return head.substr(first + 1, second - first - 1);
}

class LoopbackSite::Impl {
public:
    // Opening the first acceptor throws if the port cannot be bound. The port is read back from
    // the socket, so port 0 yields the number the system chose. The spawned coroutines do not run
    // until io_.run() is called.
    Impl(Handler handler, std::uint16_t port)
        : handler_(std::move(handler))
        , acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), port))
        , port_(acceptor_.local_endpoint().port())
        , secondAcceptor_(io_) {
        asio::co_spawn(io_, Accept(acceptor_), asio::detached);
        if (ListenOnSecondAddress())
            asio::co_spawn(io_, Accept(secondAcceptor_), asio::detached);
    }

    void Run() { io_.run(); }
    void Start() {
        thread_ = std::thread([this] { io_.run(); });
    }
    void Stop() {
        // Makes run() return without finishing the coroutines; those still suspended are destroyed
        // along with io_.
        io_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    // Read once here: the acceptor belongs to the site's thread from the start on.
    std::uint16_t Port() const { return port_; }

    std::vector<Request> Requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    int ConnectionsAccepted() const {
        const std::lock_guard lock(mutex_);
        return accepted_;
    }
    // The predicate runs with mutex_ held, so it must not call back into methods that lock it. The
    // result is false if the limit passes first.
    bool WaitUntilClosed(std::function<bool(const std::set<int>& open)> closed,
                         std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return closed(open_); });
    }

private:
    // Counts a connection as open for as long as its coroutine lives.
    class OpenConnection {
    public:
        OpenConnection(Impl& site, int connection)
            : site_(site)
            , connection_(connection) {}
        ~OpenConnection() {
            const std::lock_guard lock(site_.mutex_);
            site_.open_.erase(connection_);
            site_.changed_.notify_all();
        }
        OpenConnection(const OpenConnection&) = delete;
        OpenConnection& operator=(const OpenConnection&) = delete;

    private:
        Impl& site_;
        int connection_;
    };

    // 127.0.0.2 is loopback on Linux too: the same site under a second host name. Where it is
    // not, or the port is taken there, the site serves on 127.0.0.1 alone.
    bool ListenOnSecondAddress() {
        const tcp::endpoint second(asio::ip::make_address_v4("127.0.0.2"), Port());
        error_code error;
        secondAcceptor_.open(second.protocol(), error);
        // Each step runs only if the one before it succeeded, and a failure closes the acceptor,
        // so is_open() tells whether all three worked.
        if (!error)
            secondAcceptor_.bind(second, error);
        if (!error)
            secondAcceptor_.listen(asio::socket_base::max_listen_connections, error);
        if (error)
            secondAcceptor_.close(error);
        return secondAcceptor_.is_open();
    }

    asio::awaitable<void> Accept(tcp::acceptor& acceptor) {
        for (;;) {
            error_code error;
            tcp::socket socket =
                co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
            if (error)
                co_return;
            socket.set_option(tcp::no_delay(true), error); // so that a drip goes out byte by byte
            // Accepted() is evaluated before Serve's body runs, so the connection counts as open
            // from the start. The socket moves into the coroutine's own frame.
            asio::co_spawn(io_, Serve(std::move(socket), Accepted()), asio::detached);
        }
    }

    int Accepted() {
        const std::lock_guard lock(mutex_);
        // Numbers start at 1 and are shared by both addresses.
        open_.insert(++accepted_);
        return accepted_;
    }

    asio::awaitable<void> Serve(tcp::socket socket, int connection) {
        const OpenConnection counted(*this, connection);
        std::string pending;
        for (;;) {
            std::optional<Request> request = co_await ReadRequest(socket, pending);
            if (!request)
                co_return;
            request->connection = connection;
            // Recorded before the handler and any delay, so Requests() shows a request whose reply
            // is still being held back.
            Record(*request);
            // Runs on the site's thread, so a handler that blocks stalls every connection;
            // Reply::delay waits without doing so.
            const Reply reply = handler_(*request);
            if (!co_await SendReply(socket, reply))
                co_return;
            if (reply.after != Reply::After::KeepOpen) {
                Finish(socket, reply.after);
                co_return;
            }
        }
    }

    void Record(const Request& request) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    // The records outlive io_: coroutines that it destroys still count themselves closed.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    int accepted_ = 0;
    std::set<int> open_;

    Handler handler_;
    // Declared before the acceptors, which are built on it and must be destroyed first.
    asio::io_context io_;
    tcp::acceptor acceptor_;
    const std::uint16_t port_;
    tcp::acceptor secondAcceptor_;
    std::thread thread_;
};

LoopbackSite::LoopbackSite(Handler handler, std::uint16_t port)
    : impl_(std::make_unique<Impl>(std::move(handler), port)) {
    impl_->Start();
}

LoopbackSite::LoopbackSite(std::vector<Reply> script)
    : LoopbackSite(ScriptHandler(std::move(script))) {}

LoopbackSite::~LoopbackSite() {
    // Joins the thread while the Impl is still whole, so no coroutine is running when its members
    // go.
    impl_->Stop();
}

std::uint16_t LoopbackSite::Port() const {
    return impl_->Port();
}

std::string LoopbackSite::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(Port()) + "/";
}

std::vector<Request> LoopbackSite::Requests() const {
    return impl_->Requests();
}

int LoopbackSite::ConnectionsAccepted() const {
    return impl_->ConnectionsAccepted();
}

bool LoopbackSite::WaitUntilAllClosed(std::chrono::milliseconds limit) const {
    // Also true at once if nothing has connected yet.
    return impl_->WaitUntilClosed([](const std::set<int>& open) { return open.empty(); }, limit);
}

bool LoopbackSite::WaitUntilClosed(int connection, std::chrono::milliseconds limit) const {
    return impl_->WaitUntilClosed(
        [connection](const std::set<int>& open) { return !open.contains(connection); }, limit);
}

void LoopbackSite::ServeForever(Handler handler, std::uint16_t port) {
    // Blocks the calling thread while an accept is pending; a port that cannot be bound throws
    // from the constructor first.
    Impl(std::move(handler), port).Run();
}

} // namespace xjt::loopback
