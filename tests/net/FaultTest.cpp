#include "NetTestSupport.h"

#include "QueryClient.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using loopback::LoopbackSite;
using loopback::Reply;
using After = Reply::After;

struct FaultCase {
    const char* name;
    Reply reply;
    std::optional<QString> text; // the reply text, or none when the request must fail
    // Stays 0 for failures that never got as far as a valid status line, and for those after a
    // 200.
    int status = 0;              // the status a failure carries
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// Left without the blank line that ends a head, so that a case can add fields or break off inside
// it; the chunked one below is complete. That one is built from this one, so their order matters.
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
const std::string kChunked = kHead + "Transfer-Encoding: chunked\r\n\r\n";

// A case that must end in a QueryError; the status matters only where a whole reply head with an
// error code arrives.
FaultCase Fails(const char* name, std::string bytes, After after, int status = 0) {
    return {name, {.bytes = std::move(bytes), .after = after}, std::nullopt, status};
}

// A case that must succeed with exactly this text, which may be empty: an empty text is not the
// same as none.
FaultCase Gives(const char* name, std::string bytes, After after, QString text) {
    return {name, {.bytes = std::move(bytes), .after = after}, std::move(text)};
}

// Builds a whole reply with the four-byte body "page". Each extra field has to bring its own CRLF.
std::string Status(const std::string& line, const std::string& fields = {}) {
    return "HTTP/1.1 " + line + "\r\n" + fields + "Content-Length: 4\r\n\r\npage";
}

// The flag of the pair tells whether the reply is dripped.
class FaultTest : public testing::TestWithParam<std::tuple<FaultCase, bool>> {};

TEST_P(FaultTest, EndsCleanlyWithNothingLeftOpen) {
    const auto& [c, drip] = GetParam();
    Reply reply = c.reply;
    reply.drip = drip;
    LoopbackSite site({reply});
    {
        QueryClient client(test::QuickOptions(site.BaseUrl()));
        if (c.text) {
            EXPECT_EQ(client.Get(test::Url(site)), *c.text);
        } else {
            if (const auto error = test::ExpectFailure([&] { client.Get(test::Url(site)); })) {
                EXPECT_EQ(error->Status(), c.status) << error->what();
            }
            // Closed by the failure itself, not only when the client goes.
            EXPECT_TRUE(site.WaitUntilAllClosed(1s));
        }
    }
    EXPECT_TRUE(site.WaitUntilAllClosed(1s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultTest,
    testing::Combine(
        testing::Values(
            Fails("SilenceBeforeTheHead", "", After::KeepOpen),
            Fails("SilenceInTheHead", kHead, After::KeepOpen),
            Fails("SilenceMidBody", kHead + "Content-Length: 10\r\n\r\nabc", After::KeepOpen),
            Fails("SilenceMidChunks", kChunked + "5\r\nhello\r\n", After::KeepOpen),
            Fails("CloseBeforeTheHead", "", After::Close),
            Fails("CloseInTheHead", kHead + "Content-Le", After::Close),
            Fails("CloseMidBody", kHead + "Content-Length: 10\r\n\r\nabc", After::Close),
            Fails("ResetBeforeTheHead", "", After::Reset),
            Fails("ResetMidBody", kHead + "Content-Length: 10\r\n\r\nabc", After::Reset),
            Fails("TruncatedChunkedBody", kChunked + "5\r\nhello\r\n", After::Close),
            Fails("BadChunkSize", kChunked + "zz\r\nhello\r\n0\r\n\r\n", After::KeepOpen),
            Fails("GarbageStatusLine", "<html>hello</html>\r\n\r\n", After::Close),
            Fails("StatusWithoutCode", "HTTP/1.1 OK\r\n\r\n", After::KeepOpen),
            Fails("MovedPermanently", Status("301 Moved Permanently", "Location: /x\r\n"),
                  After::KeepOpen, 301),
            Fails("Found", Status("302 Found", "Location: /x\r\n"), After::KeepOpen, 302),
            Fails("NotFound", Status("404 Not Found"), After::KeepOpen, 404),
            Fails("ServerError", Status("500 Internal Server Error", "Connection: close\r\n"),
                  After::Close, 500),
            Fails("EarlyHintsOnly", "HTTP/1.1 103 Early Hints\r\n\r\n", After::KeepOpen, 103),
            Gives("ContinueThenOk",
                  "HTTP/1.1 100 Continue\r\n\r\n" + kHead + "Content-Length: 5\r\n\r\nhello",
                  After::KeepOpen, u"hello"_s),
            Gives("BigHeader", kHead + test::kBigField + "Content-Length: 5\r\n\r\nhello",
                  After::KeepOpen, u"hello"_s),
            Gives("CloseDelimitedBody", kHead + "\r\nhello", After::Close, u"hello"_s),
            Gives("CloseDelimitedHttp10", "HTTP/1.0 200 OK\r\n\r\nhello", After::Close, u"hello"_s),
            Gives("EmptyBody", kHead + "Content-Length: 0\r\n\r\n", After::KeepOpen, u""_s),
            Gives("EmptyCloseDelimitedBody", kHead + "\r\n", After::Close, u""_s),
            Gives("NoContent", "HTTP/1.1 204 No Content\r\n\r\n", After::KeepOpen, u""_s),
            Gives("OtherSuccess", Status("203 Non-Authoritative Information"), After::KeepOpen,
                  u"page"_s)),
        testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_Dripped" : "");
    });

TEST(FaultTest, StatusFailureCarriesTheStatusLine) {
    LoopbackSite site({{.bytes = Status("404 Not Found")}});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    if (const auto error =
            test::ExpectFailure([&] { client.Get(test::Url(site)); }, QueryErrorKind::Status)) {
        EXPECT_STREQ(error->what(), "HTTP/1.1 404 Not Found");
    }
}

TEST(FaultTest, RefusedConnection) {
    std::uint16_t port = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor unused(io, {boost::asio::ip::address_v4::loopback(), 0});
        port = unused.local_endpoint().port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    // Time enough for a system that tries a refused connection again before it gives up.
    QueryClientOptions options = test::QuickOptions(url);
    options.connectTimeout = 10s;
    QueryClient client(options);
    for (const auto& request : std::initializer_list<std::function<void()>>{
             [&] { client.Get(QString::fromStdString(url)); },
             [&] { client.Post(QString::fromStdString(url + "result/"), {u"a=1"_s}); }}) {
        test::ExpectFailure(request, QueryErrorKind::Network);
    }
}

// Names go through the system resolver; the old numeric forms it accepts need no name service.
TEST(HostNameTest, ANameReachesTheSiteAtItsAddress) {
    LoopbackSite site({test::Ok("one"), test::Ok("two")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    for (const char* name : {"2130706433", "0x7f000001"}) {
        const std::string url =
            "http://" + std::string(name) + ":" + std::to_string(site.Port()) + "/";
        EXPECT_FALSE(client.Get(QString::fromStdString(url)).isEmpty()) << name;
    }
    EXPECT_EQ(site.Requests().size(), 2u);
}

TEST(FaultTest, ConnectTimeOut) {
    loopback::StalledListener listener;
    QueryClientOptions options = test::QuickOptions(listener.BaseUrl());
    options.connectTimeout = 150ms;
    QueryClient client(options);
    const auto start = std::chrono::steady_clock::now();
    // Not refused: the listener never answered, and the client stopped waiting for it.
    test::ExpectFailure([&] { client.Get(QString::fromStdString(listener.BaseUrl())); },
                        QueryErrorKind::ConnectTimeOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, options.connectTimeout);
}

TEST(FaultTest, AFailedRequestLeavesTheClientUsable) {
    LoopbackSite site({{.bytes = "", .after = After::Close}, test::Ok("page")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    EXPECT_THROW(client.Get(test::Url(site)), QueryError);
    EXPECT_EQ(client.Get(test::Url(site)), u"page"_s);
}

TEST(FaultTest, BodyOfSeveralMegabytesIsReadWhole) {
    const std::string body(9 * 1024 * 1024, 'b'); // past Beast's 8 MB default body limit
    LoopbackSite site({test::Ok(body, "text/plain")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    EXPECT_EQ(client.Get(test::Url(site)).size(), static_cast<qsizetype>(body.size()));
}

TEST(FaultTest, AddressThatIsNotHttpFailsWithoutConnecting) {
    LoopbackSite site({test::Ok("page")});
    const std::string port = std::to_string(site.Port());
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    for (const std::string& url :
         {"https://127.0.0.1:" + port + "/", "ftp://127.0.0.1:" + port + "/",
          "http://:" + port + "/", "http://127.0.0.1:0" + port + "x/"}) {
        try {
            client.Get(QString::fromStdString(url));
            ADD_FAILURE() << url << ": the request did not fail";
        } catch (const QueryError& error) {
            EXPECT_EQ(error.Kind(), QueryErrorKind::BadAddress) << url << ": " << error.what();
        }
    }
    // The site's first connection is the good request's: a bad address made none before it.
    EXPECT_EQ(client.Get(test::Url(site)), u"page"_s);
    EXPECT_EQ(site.ConnectionsAccepted(), 1);
    EXPECT_EQ(site.Requests().size(), 1u);
}

} // namespace
} // namespace xjt
