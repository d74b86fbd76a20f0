/*
 * Assembles one HTTP reply from bytes that arrive in pieces of any size. Feed gathers them in a
 * buffer and runs the parser over it; when the connection closes, FeedEnd settles whether what
 * came is complete. The parser's callbacks fill the message that Take hands over once Done is
 * true. Malformed or cut-off replies surface as a QueryError.
 */
#include "lookup/ReplyReader.h"

#include "lookup/QueryError.h"

// GCC's sanitizer builds see a boost::optional inside Beast's parser as maybe uninitialized,
// a known false positive.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <cstdint>
#include <limits>

namespace xjt {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Far above any real reply head; Beast's 8 KB default would cut real ones.
constexpr std::uint32_t kHeaderLimit = 1024 * 1024;
constexpr int kContinue = 100;

// Keeps of one reply just what the client uses. Unlike Beast's message parsers it neither
// reserves what Content-Length claims before the bytes are there, nor caps a field at 64 KB.
class ReplyParser final : public http::basic_parser<false> {
public:
    ReplyParser() {
        header_limit(kHeaderLimit);
        // Bodies are read whole, however long. (Beast 1.74 mistakes boost::none for a zero limit.)
        body_limit(std::numeric_limits<std::uint64_t>::max());
        // Lets one put run on through head and body instead of stopping after the head.
        eager(true);
    }

    ReplyMessage message;

private:
    void on_request_impl(http::verb, beast::string_view, beast::string_view, int,
                         beast::error_code&) override {}

    void on_response_impl(int code, beast::string_view reason, int version,
                          beast::error_code&) override {
        message.status = code;
        // Beast gives the version as one number: 11 splits into 1 and 1, as in "HTTP/1.1 200 OK".
        message.statusLine = "HTTP/" + std::to_string(version / 10) + "." +
                             std::to_string(version % 10) + " " + std::to_string(code) + " " +
                             std::string(reason);
    }

    void on_field_impl(http::field name, beast::string_view, beast::string_view value,
                       beast::error_code&) override {
        // The first Content-Type wins and later ones are dropped, while each Set-Cookie is kept in
        // order of arrival.
        if (name == http::field::content_type && !message.contentType)
            message.contentType = std::string(value);
        else if (name == http::field::set_cookie)
            message.setCookies.emplace_back(value);
    }

    void on_header_impl(beast::error_code&) override {}

    void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}

    std::size_t on_body_impl(beast::string_view body, beast::error_code&) override {
        message.body.append(body.data(), body.size());
        return body.size();
    }

    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}

    // Gets the chunk payloads alone, so the joined body holds no chunk sizes. The returned count
    // tells the parser how much was taken.
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                   beast::error_code&) override {
        message.body.append(body.data(), body.size());
        return body.size();
    }

    void on_finish_impl(beast::error_code&) override {}
};

[[noreturn]] void FailMalformed(const beast::error_code& error) {
    throw QueryError("malformed reply: " + error.message());
}

} // namespace

struct ReplyReader::State {
    std::optional<ReplyParser> parser;
    beast::flat_buffer pending;
    bool sawAnyByte = false;

    void Parse() {
        // Stops at the end of the reply, so bytes behind it stay in pending, where HasSurplus
        // finds them.
        while (!parser->is_done() && pending.size() > 0) {
            beast::error_code error;
            const std::size_t used = parser->put(pending.data(), error);
            pending.consume(used);
            // Tested before other errors because it is no failure: the unconsumed bytes wait in
            // pending and the next Feed appends behind them.
            if (error == http::error::need_more)
                return;
            if (error)
                FailMalformed(error);
            // To the parser a 100 is a complete reply, so a fresh one with an empty message takes
            // over. Otherwise a put that used nothing must end the loop, or it would offer the
            // same bytes forever.
            if (parser->is_done() && parser->message.status == kContinue)
                parser.emplace(); // an interim reply; the real one follows
            else if (used == 0)
                return;
        }
    }
};

ReplyReader::ReplyReader()
    : state_(std::make_unique<State>()) {
    // A parser exists from the start, so Done can be asked before the first Feed.
    state_->parser.emplace();
}

// Defined here because unique_ptr needs the complete State to delete it.
ReplyReader::~ReplyReader() = default;

void ReplyReader::Feed(std::string_view bytes) {
    if (bytes.empty())
        return;
    state_->sawAnyByte = true;
    // The bytes are copied, so the caller's buffer need only last for this call.
    auto space = state_->pending.prepare(bytes.size());
    state_->pending.commit(boost::asio::buffer_copy(space, boost::asio::buffer(bytes)));
    state_->Parse();
}

void ReplyReader::FeedEnd() {
    if (Done())
        return;
    // An untouched parser after some bytes means that only an interim reply came: a 100 and then a
    // close gives "before the reply".
    if (!state_->parser->got_some())
        throw QueryError(state_->sawAnyByte ? "connection closed before the reply"
                                            : "connection closed without a reply");
    // A body with neither Content-Length nor chunks ends with the connection, so this completes
    // it. One that stops short, say at 50 of 100 announced bytes, is an error.
    beast::error_code error;
    state_->parser->put_eof(error);
    if (error)
        FailMalformed(error);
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

// Call it once, after Done: keep_alive needs a parsed head, and the message is moved out.
ReplyMessage ReplyReader::Take() {
    ReplyMessage reply = std::move(state_->parser->message);
    reply.keepAlive = state_->parser->keep_alive();
    return reply;
}

} // namespace xjt
