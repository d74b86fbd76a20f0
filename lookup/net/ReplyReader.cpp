#include "ReplyReader.h"

#include "QueryError.h"

// GCC's sanitizer builds see a boost::optional inside Beast's parser as maybe uninitialized,
// a known false positive.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cstdint>

namespace xjt {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Far above any real reply head; Beast's 8 KB default would cut real ones. Every byte that is not
// body counts against it: interim replies, chunk-size lines with their extensions, trailers.
constexpr std::size_t kHeadLimit = 1024 * 1024;
constexpr std::uint64_t kBodyLimit = kReplyBodyCap;
constexpr int kContinue = 100;

// Keeps of one reply just what the client uses. Unlike Beast's message parsers it neither
// reserves what Content-Length claims before the bytes are there, nor caps a field at 64 KB.
class ReplyParser final : public http::basic_parser<false> {
public:
    // headSpent: what interim replies before this one took of the head allowance.
    ReplyParser(ReplyBodySink* sink, std::size_t headSpent)
        : sink_(sink)
        , headSpent_(headSpent) {
        header_limit(static_cast<std::uint32_t>(kHeadLimit - std::min(headSpent, kHeadLimit)));
        body_limit(kBodyLimit); // a Content-Length above it fails before any body byte
        eager(true);
    }

    // Beast's put, with whatever it took that was not body spent on the head allowance.
    std::size_t Put(boost::asio::const_buffer bytes, beast::error_code& error) {
        const std::uint64_t bodyBefore = bodyTaken_;
        const std::size_t used = put(bytes, error);
        headSpent_ += used - static_cast<std::size_t>(bodyTaken_ - bodyBefore);
        return used;
    }

    std::size_t HeadSpent() const { return headSpent_; }

    ReplyMessage message;

private:
    void on_request_impl(http::verb, beast::string_view, beast::string_view, int,
                         beast::error_code&) override {}

    void on_response_impl(int code, beast::string_view reason, int version,
                          beast::error_code&) override {
        message.status = code;
        message.statusLine = "HTTP/" + std::to_string(version / 10) + "." +
                             std::to_string(version % 10) + " " + std::to_string(code) + " " +
                             std::string(reason);
    }

    void on_field_impl(http::field name, beast::string_view, beast::string_view value,
                       beast::error_code&) override {
        if (name == http::field::content_type && !message.contentType)
            message.contentType = std::string(value);
        else if (name == http::field::set_cookie)
            message.setCookies.emplace_back(value);
    }

    void on_header_impl(beast::error_code&) override {}

    void on_body_init_impl(const boost::optional<std::uint64_t>& length,
                           beast::error_code&) override {
        if (!sink_)
            return;
        std::optional<std::uint64_t> claimed;
        if (length && *length <= kBodyLimit)
            claimed = *length;
        sink_->Begin(message.contentType, claimed);
    }

    std::size_t on_body_impl(beast::string_view body, beast::error_code& error) override {
        return TakeBody(body, error);
    }

    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}

    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                   beast::error_code& error) override {
        return TakeBody(body, error);
    }

    void on_finish_impl(beast::error_code&) override {}

    // Beast's own limit does not cover a body that runs to the close.
    std::size_t TakeBody(beast::string_view body, beast::error_code& error) {
        if (bodyTaken_ + body.size() > kBodyLimit) {
            error = http::error::body_limit;
            return 0;
        }
        bodyTaken_ += body.size();
        if (sink_)
            sink_->Append(std::string_view(body.data(), body.size()));
        else
            message.body.append(body.data(), body.size());
        return body.size();
    }

    ReplyBodySink* sink_;
    std::size_t headSpent_;
    std::uint64_t bodyTaken_ = 0;
};

[[noreturn]] void FailReading(const beast::error_code& error) {
    if (error == http::error::header_limit || error == http::error::body_limit)
        throw QueryError(QueryErrorKind::TooLarge, "reply too large: " + error.message());
    if (error == http::error::partial_message)
        throw QueryError(QueryErrorKind::Network, "reply cut short: " + error.message());
    throw QueryError(QueryErrorKind::Malformed, "malformed reply: " + error.message());
}

} // namespace

struct ReplyReader::State {
    ReplyBodySink* sink = nullptr;
    std::optional<ReplyParser> parser;
    beast::flat_buffer pending;
    bool sawAnyByte = false;

    // Parses straight from the bytes that came; only what the parser leaves (part of a head, a
    // chunk line or the trailers, never body; or what follows the reply) is kept for later.
    void Parse(std::string_view bytes) {
        if (pending.size() == 0) {
            Keep(bytes.substr(ParseSome(bytes)));
        } else {
            Keep(bytes);
            pending.consume(ParseSome(
                std::string_view(static_cast<const char*>(pending.data().data()), pending.size())));
        }
        if (!parser->is_done() && pending.size() > kHeadLimit)
            FailReading(http::error::header_limit);
    }

    void Keep(std::string_view bytes) {
        auto space = pending.prepare(bytes.size());
        pending.commit(boost::asio::buffer_copy(space, boost::asio::buffer(bytes)));
    }

    // How many of the bytes the parser took.
    std::size_t ParseSome(std::string_view bytes) {
        std::size_t taken = 0;
        while (!parser->is_done() && taken < bytes.size()) {
            beast::error_code error;
            const std::size_t used = parser->Put(
                boost::asio::const_buffer(bytes.data() + taken, bytes.size() - taken), error);
            taken += used;
            if (parser->HeadSpent() > kHeadLimit)
                FailReading(http::error::header_limit);
            if (error == http::error::need_more)
                break;
            if (error)
                FailReading(error);
            if (parser->is_done() && parser->message.status == kContinue)
                parser.emplace(sink, parser->HeadSpent()); // an interim reply; the real one follows
            else if (used == 0)
                break;
        }
        return taken;
    }
};

ReplyReader::ReplyReader(ReplyBodySink* sink)
    : state_(std::make_unique<State>()) {
    state_->sink = sink;
    state_->parser.emplace(sink, 0);
}

ReplyReader::~ReplyReader() = default;

void ReplyReader::Feed(std::string_view bytes) {
    if (bytes.empty())
        return;
    state_->sawAnyByte = true;
    state_->Parse(bytes);
}

void ReplyReader::FeedEnd() {
    if (Done())
        return;
    if (!state_->parser->got_some())
        throw QueryError(QueryErrorKind::Network, state_->sawAnyByte
                                                      ? "connection closed before the reply"
                                                      : "connection closed without a reply");
    beast::error_code error;
    state_->parser->put_eof(error);
    if (error)
        FailReading(error);
}

bool ReplyReader::Done() const {
    return state_->parser->is_done();
}

bool ReplyReader::SawAnyByte() const {
    return state_->sawAnyByte;
}

bool ReplyReader::HasSurplus() const {
    return Done() && state_->pending.size() > 0;
}

ReplyMessage ReplyReader::Take() {
    ReplyMessage reply = std::move(state_->parser->message);
    reply.keepAlive = state_->parser->keep_alive();
    return reply;
}

} // namespace xjt
