#include "NetTestSupport.h"

#include "CookieStore.h"
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using loopback::LoopbackSite;
using loopback::Reply;
using After = Reply::After;

constexpr std::size_t kMiB = 1024 * 1024;
// Has to agree with the body limit of the client: were that one higher, the body of one byte more
// than this, ended by a close, would arrive as a normal page.
constexpr std::size_t kBodyCap = 64 * kMiB;

// Has no blank line yet, so cases can add fields to it.
const std::string kPlainHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
const std::string kPlainChunked = kPlainHead + "Transfer-Encoding: chunked\r\n\r\n";

// Writes a chunk size as the chunked encoding wants it, in hex without a prefix: 1048576 gives
// "100000" and 100 gives "64". A 64-bit value needs 16 digits at most, so 20 leaves room for the
// closing zero, and the count from snprintf leaves that zero out of the string.
std::string Hex(std::size_t value) {
    char digits[20];
    return std::string(
        digits, static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%zx", value)));
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    // Results run to 65 MiB, so the space is taken once instead of growing step by step.
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Replies that would make the client hold or parse without end; each must fail at its cap, as
// soon as the cap is passed, and leave nothing open. The bytes are made only when the case runs.
struct HostileCase {
    const char* name;
    std::function<std::string()> bytes;
    // With the connection left open after the last byte, a client that misses its cap would sit
    // and wait rather than be saved by a close.
    After after = After::KeepOpen;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileReplyTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileReplyTest, FailsAtItsCapWithoutWaiting) {
    const HostileCase& c = GetParam();
    LoopbackSite site({{.bytes = c.bytes(), .after = c.after}});
    {
        // Time-outs far beyond the run of a case, so that none can end it in the cap's place.
        QueryClientOptions options = test::QuickOptions(site.BaseUrl());
        options.readTimeout = 60s;
        options.requestTimeout = 60s;
        QueryClient client(options);
        const auto start = std::chrono::steady_clock::now();
        test::ExpectFailure([&] { client.Get(test::Url(site)); }, QueryErrorKind::TooLarge);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        EXPECT_TRUE(site.WaitUntilAllClosed(2s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplyTest,
    testing::Values(HostileCase{"BodyStreamsPastTheCap",
                                [] { return kPlainHead + "\r\n" + std::string(kBodyCap + 1, 'b'); },
                                After::Close},
                    HostileCase{"ChunksPastTheCap",
                                [] {
                                    // 65 chunks of 1 MiB, one more than the cap holds; no single
                                    // chunk is too large, so the sum has to be watched.
                                    const std::string chunk =
                                        Hex(kMiB) + "\r\n" + std::string(kMiB, 'c') + "\r\n";
                                    return kPlainChunked + Repeated(chunk, kBodyCap / kMiB + 1);
                                }},
                    HostileCase{"LengthPastTheCap",
                                [] {
                                    // Only one byte of body follows, so the client has to refuse
                                    // on the announced length instead of waiting for the rest.
                                    return kPlainHead +
                                           "Content-Length: " + std::to_string(kBodyCap + 1) +
                                           "\r\n\r\nb";
                                }},
                    HostileCase{"GiantTrailer",
                                [] {
                                    return kPlainChunked + "5\r\nhello\r\n0\r\nX-Trailer: " +
                                           std::string(2 * kMiB, 't') + "\r\n\r\n";
                                }},
                    HostileCase{"ManyTrailerFields",
                                [] {
                                    // Each field is 107 bytes with its line end, so 20000 of them
                                    // make 2,140,000 bytes although no single line is long.
                                    const std::string field =
                                        "X-T: " + std::string(100, 't') + "\r\n";
                                    return kPlainChunked + "5\r\nhello\r\n0\r\n" +
                                           Repeated(field, 20000) + "\r\n";
                                }},
                    HostileCase{"GiantChunkExtension",
                                [] {
                                    // The body is just 5 bytes; the 2 MiB sit in the chunk's size
                                    // line, where a limit on the body alone would not count them.
                                    return kPlainChunked + "5;x=" + std::string(2 * kMiB, 'e') +
                                           "\r\nhello\r\n0\r\n\r\n";
                                }},
                    HostileCase{"ChunkExtensionsAddUp",
                                [] {
                                    // Each extension is 64 KiB, and 20 of them add up to 1.25 MiB
                                    // around 20 bytes of body. The limit must therefore run over
                                    // the whole reply and not start anew with each chunk.
                                    const std::string chunk =
                                        "1;x=" + std::string(64 * 1024, 'e') + "\r\nh\r\n";
                                    return kPlainChunked + Repeated(chunk, 20) + "0\r\n\r\n";
                                }},
                    HostileCase{"ChunkSizeLinesAddUp",
                                [] {
                                    // Leading zeros do not change a hex number, so each of these
                                    // lines of over 64 KiB still announces a chunk of one byte.
                                    const std::string chunk =
                                        std::string(64 * 1024, '0') + "1\r\nh\r\n";
                                    return kPlainChunked + Repeated(chunk, 20) + "0\r\n\r\n";
                                }},
                    HostileCase{"EndlessContinue",
                                [] {
                                    // Each interim reply is a complete head of 25 bytes, so a
                                    // limit on one head never trips; together they are 1,250,000
                                    // bytes. The valid reply at the end would give "ok" to a
                                    // client that skips them all.
                                    return Repeated("HTTP/1.1 100 Continue\r\n\r\n", 50000) +
                                           kPlainHead + "Content-Length: 2\r\n\r\nok";
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers the names from 0: the prefix "c" and a count of 60 give c0=v to c59=v.
std::vector<std::string> Cookies(const std::string& prefix, int count, std::size_t valueSize = 1) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(prefix + std::to_string(i) + "=" + std::string(valueSize, 'v'));
    return values;
}

// Joins pairs the way a Cookie header does, so "a=1" and "b=2" give "a=1; b=2", with no separator
// at the ends.
std::string Header(const std::vector<std::string>& pairs) {
    std::string header;
    for (const std::string& pair : pairs)
        header += (header.empty() ? "" : "; ") + pair;
    return header;
}

// A name of three letters for each number, so that many cookies fit under the head cap.
std::string ShortName(int number) {
    static const std::string kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    // Takes the digits of the number in base 62, lowest first: 0 gives "aaa", 1 gives "baa" and 62
    // gives "aba". Three letters tell 238,328 numbers apart; beyond that names would repeat and
    // replace earlier cookies.
    for (int i = 0; i < 3; ++i, number /= static_cast<int>(kLetters.size()))
        name += kLetters[static_cast<std::size_t>(number) % kLetters.size()];
    return name;
}

// The cookies one reply sets, and the Cookie header of the next request.
struct CookieScene {
    std::vector<std::string> setCookies;
    // The value only, without "Cookie: " in front.
    std::string header;
};

struct CookieLimitCase {
    const char* name;
    std::function<CookieScene()> scene; // made when the case runs
};

void PrintTo(const CookieLimitCase& c, std::ostream* out) {
    *out << c.name;
}

// Expects the last fifty cookies in the order they were set. The list must hold at least fifty, or
// the iterator would go before its start.
CookieScene NewestFifty(const std::vector<std::string>& all) {
    return {all, Header(std::vector<std::string>(all.end() - 50, all.end()))};
}

// The first ten, c0 to c9, have to make way, so the header starts with c10=v.
CookieScene SixtyCookies() {
    return NewestFifty(Cookies("c", 60));
}

CookieScene OversizedCookie() {
    const std::string small = "small=1";
    // "edge=" takes 5 bytes, so name, sign and value come to exactly the limit, and this cookie
    // must still be kept. The big one has 5004 bytes and is dropped without harm to those after
    // it.
    const std::string atLimit = "edge=" + std::string(CookieStore::kMaxCookieBytes - 5, 'e');
    return {{"big=" + std::string(5000, 'b'), small, atLimit}, small + "; " + atLimit};
}

CookieScene FloodOfCookies() {
    std::vector<std::string> all;
    // Each makes a header line of 19 bytes, "Set-Cookie: aaa=1" and its CRLF, so the 54125 lines
    // come to 1,028,375 bytes, a little under 1 MiB. The reply has to be accepted, with just the
    // number of cookies cut down.
    for (int i = 0; i < 54125; ++i)
        all.push_back(ShortName(i) + "=1");
    return NewestFifty(all);
}

class CookieLimitTest : public testing::TestWithParam<CookieLimitCase> {};

TEST_P(CookieLimitTest, NextRequestCarriesWhatTheLimitsLeave) {
    const CookieScene scene = GetParam().scene();
    std::string fields;
    for (const std::string& value : scene.setCookies)
        fields += "Set-Cookie: " + value + "\r\n";
    LoopbackSite site({test::Ok("page", "text/plain", fields), test::Ok("next")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site));
    client.Get(test::Url(site));

    const auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& head = requests[1].head;
    const std::size_t at = head.find("\r\nCookie: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(head.substr(at + 10, head.find("\r\n", at + 10) - at - 10), scene.header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CookieLimitTest,
    testing::Values(CookieLimitCase{"SixtyCookiesKeepTheNewestFifty", SixtyCookies},
                    CookieLimitCase{"CookieOverFourKilobytesIsIgnored", OversizedCookie},
                    CookieLimitCase{"FloodOfCookiesUnderTheHeadCap", FloodOfCookies}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies that take about a second while bytes keep coming, faster than the paint cadence.
struct SlowReplyCase {
    const char* name;
    Reply reply;
};

void PrintTo(const SlowReplyCase& c, std::ostream* out) {
    *out << c.name;
}

// Works on its own copy and sends a byte every 10 ms, so a reply takes about 10 ms times its
// length.
Reply Dripped(Reply reply) {
    reply.drip = true;
    reply.dripGap = 10ms;
    return reply;
}

// At 100 bytes the body alone lasts about a second.
const std::string kSlowBody(100, 's');

class PaintCadenceTest : public testing::TestWithParam<SlowReplyCase> {};

TEST_P(PaintCadenceTest, WaitingPaintsThroughASteadyTrickle) {
    LoopbackSite site({GetParam().reply});
    int calls = 0;
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    options.whileWaiting = [&calls] { ++calls; };
    QueryClient client(options);
    EXPECT_EQ(client.Get(test::Url(site)), QString::fromStdString(kSlowBody));
    // Some 50 at 20 ms; far fewer still proves the point on a loaded machine.
    EXPECT_GE(calls, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintCadenceTest,
    testing::Values(SlowReplyCase{"WholeReplyDripped", Dripped(test::Ok(kSlowBody))},
                    SlowReplyCase{"BodyDrippedInChunks",
                                  Dripped({.bytes = kPlainChunked + Hex(kSlowBody.size()) + "\r\n" +
                                                    kSlowBody + "\r\n0\r\n\r\n"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintCadenceTest, ACallbackSlowerThanTheCadenceStillLetsTheReplyIn) {
    Reply late = test::Ok("late");
    late.delay = 100ms;
    LoopbackSite site({late});
    int calls = 0;
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    options.whileWaiting = [&calls] {
        ++calls;
        std::this_thread::sleep_for(30ms);
    };
    QueryClient client(options);
    EXPECT_EQ(client.Get(test::Url(site)), u"late"_s);
    EXPECT_GE(calls, 1);
}

// One byte every 100 ms keeps each read well inside its time-out; only the deadline of the whole
// request ends it, long before the 20 s the reply would take.
TEST(RequestDeadlineTest, ASiteThatDripsForEverIsCutOffAtTheDeadline) {
    Reply slow = test::Ok(std::string(200, 'd'));
    slow.drip = true;
    slow.dripGap = 100ms;
    LoopbackSite site({slow});
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    options.readTimeout = 2s;
    options.requestTimeout = 1s;
    QueryClient client(options);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.Get(test::Url(site)), QueryError);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, 1s);
    EXPECT_LT(spent, 8s);
    EXPECT_TRUE(site.WaitUntilAllClosed(2s));
}

TEST(RequestDeadlineTest, TheDeadlineAlsoEndsAConnect) {
    loopback::StalledListener listener;
    QueryClientOptions options = test::QuickOptions(listener.BaseUrl());
    options.connectTimeout = 60s;
    options.requestTimeout = 200ms;
    QueryClient client(options);
    const auto start = std::chrono::steady_clock::now();
    test::ExpectFailure([&] { client.Get(QString::fromStdString(listener.BaseUrl())); },
                        QueryErrorKind::RequestTimeOut);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, options.requestTimeout);
    EXPECT_LT(spent, 8s);
}

// A window that closes mid-lookup throws from its paint callback: the request ends there.
class AbandonTest : public testing::TestWithParam<SlowReplyCase> {};

TEST_P(AbandonTest, ThrowingWhileWaitingEndsTheRequestAndClosesTheConnection) {
    LoopbackSite site({GetParam().reply});
    int calls = 0;
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    options.whileWaiting = [&calls] {
        ++calls;
        throw test::Abandoned();
    };
    QueryClient client(options);
    EXPECT_THROW(client.Get(test::Url(site)), test::Abandoned);
    EXPECT_EQ(calls, 1);
    // The site is still sending; it sees the connection gone long before it would finish.
    EXPECT_TRUE(site.WaitUntilAllClosed(2s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbandonTest,
    testing::Values(SlowReplyCase{"InTheHead", Dripped(test::Ok(std::string(1000, 'a')))},
                    SlowReplyCase{"InTheBody",
                                  Dripped({.bytes = kPlainHead + "Content-Length: 1000\r\n\r\n" +
                                                    std::string(1000, 'a')})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt
