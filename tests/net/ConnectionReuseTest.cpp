/*
 * Checks when QueryClient keeps, replaces and closes its connections, and how it behaves while it
 * waits, against loopback servers that play back prepared replies. A server records which
 * connection each request came in on, so reuse shows as the same number twice and a new connection
 * as the next number. The waiting tests count calls of the whileWaiting callback during a late
 * reply and a hanging connect, and the last test drips a reply slowly under a short read time-out.
 */
#include "NetTestSupport.h"

#include "QueryClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using loopback::LoopbackSite;
using loopback::Reply;

// `first` sets both the bytes of the first reply and what the server does with the connection
// afterwards; the flag says whether the second request should arrive on that same connection.
struct ReuseCase {
    const char* name;
    Reply first;
    bool secondOnSameConnection;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ReuseCase& c, std::ostream* out) {
    *out << c.name;
}

class ConnectionReuseTest : public testing::TestWithParam<ReuseCase> {};

TEST_P(ConnectionReuseTest, GetReusesOnlyAConnectionTheServerKeptOpen) {
    LoopbackSite site({GetParam().first, test::Ok("second")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    EXPECT_EQ(client.Get(test::Url(site, "iccid/")), u"first"_s);
    EXPECT_EQ(client.Get(test::Url(site, "iccid/?s=1")), u"second"_s);
    const auto requests = site.Requests();
    // ASSERT stops the test here if a request is missing, so that requests[1] below is never read
    // out of range.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].connection, GetParam().secondOnSameConnection ? 1 : 2);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The HTTP/1.0 pair shows the default: without Keep-Alive the next request needs
// connection 2, with it connection 1 serves both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionReuseTest,
    testing::Values(
        ReuseCase{"Http11", test::Ok("first"), true},
        ReuseCase{"Http11Chunked",
                  {.bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "5\r\nfirst\r\n0\r\n\r\n"},
                  true},
        ReuseCase{
            "Http11ConnectionClose",
            {.bytes = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nfirst",
             .after = Reply::After::Close},
            false},
        ReuseCase{"Http10",
                  {.bytes = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nfirst",
                   .after = Reply::After::Close},
                  false},
        ReuseCase{"Http10KeepAlive",
                  {.bytes = "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 5\r\n\r\n"
                            "first"},
                  true},
        ReuseCase{"BodyUpToTheClose",
                  {.bytes = "HTTP/1.1 200 OK\r\n\r\nfirst", .after = Reply::After::Close},
                  false},
        // Kept alive by its header, yet closed by the server before the next request.
        ReuseCase{"ClosedAfterKeepAlive",
                  {.bytes = test::Ok("first").bytes, .after = Reply::After::Close},
                  false},
        ReuseCase{"ResetAfterKeepAlive",
                  {.bytes = test::Ok("first").bytes, .after = Reply::After::Reset},
                  false},
        // Bytes past the end of the reply: the connection can no longer be trusted.
        ReuseCase{
            "SurplusBytes", {.bytes = test::Ok("first").bytes + "HTTP/1.1 200 OK\r\n"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionReuseTest, PostAlwaysGoesOnANewConnectionAndClosesTheOldOne) {
    LoopbackSite site({test::Ok("token page"), test::Ok("result")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    // Leaves connection 1 open and reusable, as the Http11 case above shows, so a POST on
    // connection 2 is the client's choice and not forced by the server.
    client.Get(test::Url(site));
    EXPECT_EQ(client.Post(test::Url(site, "result/"), {u"postsn=1"_s}), u"result"_s);
    ASSERT_EQ(site.Requests().size(), 2u);
    EXPECT_EQ(site.Requests()[1].connection, 2);
    // The client is still alive here, so it is the POST and not the destructor that has to close
    // connection 1.
    EXPECT_TRUE(site.WaitUntilClosed(1, 1s));
}

TEST(ConnectionReuseTest, ReleasingTheClientClosesItsConnection) {
    LoopbackSite site({test::Ok("page")});
    {
        // The inner scope destroys the client before the wait, while the site lives on to see the
        // connection close.
        QueryClient client(test::QuickOptions(site.BaseUrl()));
        client.Get(test::Url(site));
    }
    EXPECT_TRUE(site.WaitUntilAllClosed(1s));
}

TEST(ConnectionReuseTest, AnotherPortGetsItsOwnConnection) {
    LoopbackSite first({test::Ok("one")});
    LoopbackSite second({test::Ok("two")});
    QueryClient client(test::QuickOptions(first.BaseUrl()));
    EXPECT_EQ(client.Get(test::Url(first)), u"one"_s);
    EXPECT_EQ(client.Get(test::Url(second)), u"two"_s);
    EXPECT_EQ(second.Requests().size(), 1u);
    // Going to the second port also gives up the connection to the first, although the client
    // still exists.
    EXPECT_TRUE(first.WaitUntilAllClosed(1s));
}

TEST(WhileWaitingTest, IsCalledWhileTheServerIsSilent) {
    Reply late = test::Ok("late");
    late.delay = 150ms;
    LoopbackSite site({late});
    int calls = 0;
    bool onCallingThread = true;
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    // `caller` is captured when the lambda is made, on the test's own thread. The callback has to
    // run on that thread, which is also why a plain int is enough for the count.
    options.whileWaiting = [&, caller = std::this_thread::get_id()] {
        ++calls;
        onCallingThread = onCallingThread && std::this_thread::get_id() == caller;
    };
    QueryClient client(options);
    EXPECT_EQ(client.Get(test::Url(site)), u"late"_s);
    // More than one call shows that the callback repeats during the 150 ms of silence and does not
    // run just once per request.
    EXPECT_GT(calls, 1);
    EXPECT_TRUE(onCallingThread);
}

TEST(WhileWaitingTest, IsCalledWhileAConnectionHangs) {
    loopback::StalledListener listener;
    int calls = 0;
    QueryClientOptions options = test::QuickOptions(listener.BaseUrl());
    // Ends the hanging connect soon, yet leaves time for several callbacks before Get throws.
    options.connectTimeout = 150ms;
    options.whileWaiting = [&calls] { ++calls; };
    QueryClient client(options);
    EXPECT_THROW(client.Get(QString::fromStdString(listener.BaseUrl())), QueryError);
    EXPECT_GT(calls, 1);
}

// The read time-out bounds each silence, not the whole reply.
TEST(ReadTimeOutTest, ASlowButSteadyReplyIsReadWhole) {
    Reply slow = test::Ok(std::string(40, 'x'));
    slow.drip = true;
    slow.dripGap = 5ms; // some 120 bytes take far longer than the read time-out
    LoopbackSite site({slow});
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    // The 5 ms gaps are a fiftieth of this limit, so it is not reached as long as it starts afresh
    // whenever bytes arrive.
    options.readTimeout = 250ms;
    QueryClient client(options);
    EXPECT_EQ(client.Get(test::Url(site)), QString(40, u'x'));
}

} // namespace
} // namespace xjt
