#include "QueryClient.h"

#include "CookieStore.h"
#include "FormEncoding.h"
#include "QueryUrl.h"
#include "ReplyDecoding.h"
#include "ReplyReader.h"
#include "RequestHead.h"
#include "SiteConnection.h"

#include <array>

namespace xjt {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

enum class ConnectionUse { ReuseOpen, New };

// A reply whose body was decoded while it arrived.
struct DecodedReply {
    ReplyMessage message; // its body is left empty
    QString text;
};

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

class QueryClient::Impl {
public:
    explicit Impl(QueryClientOptions options)
        : options_(std::move(options))
        , connection_({options_.resolveTimeout, options_.connectTimeout, options_.readTimeout},
                      options_.whileWaiting, options_.resolver) {}

    QString Request(const QueryUrl& url, RequestHeadParts::Kind kind, const QByteArray& body);

private:
    DecodedReply Exchange(const QueryUrl& url, const std::string& request, ConnectionUse use);
    std::optional<DecodedReply> TryOnOpenConnection(const std::string& request);
    DecodedReply ReceiveReply();

    // Must stay declared before connection_: members are initialized in this order, and
    // connection_ is built from the options after they have been moved in here.
    QueryClientOptions options_;
    SiteConnection connection_;
    CookieStore cookies_;
};

QString QueryClient::Impl::Request(const QueryUrl& url, RequestHeadParts::Kind kind,
                                   const QByteArray& body) {
    const RequestHeadParts parts{kind, static_cast<std::size_t>(body.size()), options_.refererUrl,
                                 cookies_.HeaderFor(url)};
    std::string request = BuildRequestHead(url, parts); // with room for the body
    request.append(body.constData(), static_cast<std::size_t>(body.size()));
    const auto use =
        kind == RequestHeadParts::Kind::FormPost ? ConnectionUse::New : ConnectionUse::ReuseOpen;
    // A site that sends a byte just inside each read time-out would otherwise never finish.
    connection_.EndWaitsBy(SiteConnection::Clock::now() + options_.requestTimeout);

    DecodedReply reply = Exchange(url, request, use);
    cookies_.TakeFromReply(url, reply.message.setCookies);
    if (!IsSuccess(reply.message.status)) {
        connection_.Close(); // a failure ends the exchange, so nothing is left open
        throw QueryError(QueryErrorKind::Status, reply.message.statusLine, reply.message.status);
    }
    return std::move(reply.text);
}

DecodedReply QueryClient::Impl::Exchange(const QueryUrl& url, const std::string& request,
                                         ConnectionUse use) {
    const std::string host = url.host.toStdString();
    try {
        std::optional<DecodedReply> reply;
        if (use == ConnectionUse::ReuseOpen && connection_.IsOpenTo(host, url.port))
            reply = TryOnOpenConnection(request);
        // Reached with no reply either because no open connection fits or because it was dropped
        // unanswered. A drop on the new connection is not retried.
        if (!reply) {
            connection_.Open(host, url.port);
            connection_.Write(request);
            reply = ReceiveReply();
        }
        if (!reply->message.keepAlive)
            connection_.Close();
        return std::move(*reply);
    } catch (...) {
        // The rest of a half-read reply could still arrive here, and the next request would take
        // it for its own answer.
        connection_.Close();
        throw;
    }
}

// A server may drop a kept-alive connection at any moment; a request that got no answer at all
// on it goes again on a new connection.
std::optional<DecodedReply> QueryClient::Impl::TryOnOpenConnection(const std::string& request) {
    try {
        connection_.Write(request);
        return ReceiveReply();
    } catch (const ConnectionDropped&) {
        return std::nullopt;
    }
}

// Throws ConnectionDropped only when not a byte of the reply had arrived.
DecodedReply QueryClient::Impl::ReceiveReply() {
    BodyDecoder decoder;
    ReplyReader reader(&decoder);
    // Left as it is: every read overwrites what it hands on.
    std::array<char, kReadChunk> buffer;
    while (!reader.Done()) {
        std::size_t count = 0;
        try {
            count = connection_.ReadSome(buffer);
        } catch (const ConnectionDropped& dropped) {
            if (reader.SawAnyByte())
                throw QueryError(QueryErrorKind::Network,
                                 std::string("reply cut short: ") + dropped.what());
            throw;
        }
        if (count == 0 && !reader.SawAnyByte())
            throw ConnectionDropped("connection closed without a reply");
        if (count == 0)
            reader.FeedEnd();
        else
            reader.Feed(std::string_view(buffer.data(), count));
    }
    DecodedReply reply{reader.Take(), decoder.Take()};
    reply.message.keepAlive = reply.message.keepAlive && !reader.HasSurplus();
    return reply;
}

QueryClient::QueryClient(QueryClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

QueryClient::~QueryClient() = default;

QString QueryClient::Get(const QString& url) {
    return impl_->Request(ParseQueryUrl(url), RequestHeadParts::Kind::Get, {});
}

// Fields are passed unencoded: a "%" already in one is sent as "%25".
QString QueryClient::Post(const QString& url, const QStringList& fields) {
    return impl_->Request(ParseQueryUrl(url), RequestHeadParts::Kind::FormPost, FormBody(fields));
}

} // namespace xjt
