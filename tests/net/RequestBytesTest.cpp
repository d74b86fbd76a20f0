/*
 * Runs a QueryClient against a LoopbackSite on this machine and compares the requests that arrive
 * with expected text, byte for byte. GetHead and PostHead build that text, so the order, spelling
 * and line ends of the headers are all part of what is checked. The site is given its replies in
 * advance, one for each request a test makes. Where a test sends two requests, the connection
 * numbers the site recorded show whether the client reused its connection.
 */
#include "NetTestSupport.h"

#include "QueryClient.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using loopback::LoopbackSite;
using loopback::Request;

// The whole head of a GET to this site, byte for byte.
std::string GetHead(const LoopbackSite& site, const std::string& target,
                    const std::string& cookieLine = {}) {
    const std::string host = "127.0.0.1:" + std::to_string(site.Port());
    // The cookie line must bring its own CRLF, because the blank line that ends the head follows
    // it directly; when it is empty, no header appears.
    return "GET " + target + " HTTP/1.1\r\n" + "Connection: Keep-Alive\r\n" + "Host: " + host +
           "\r\n" + test::kAcceptLine + "Accept-Encoding: identity\r\n" +
           "Accept-Language: zh-cn\r\n" + "Referer: http://" + host + "/\r\n" +
           test::kUserAgentLine + cookieLine + "\r\n";
}

// Differs from a GET in more than the method: the version is HTTP/1.0, and the content headers
// stand before Host. The length is that of the encoded body, and the body itself is not included.
std::string PostHead(const LoopbackSite& site, const std::string& target, std::size_t length) {
    const std::string host = "127.0.0.1:" + std::to_string(site.Port());
    return "POST " + target + " HTTP/1.0\r\n" + "Connection: Keep-Alive\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(length) + "\r\n" + "Host: " + host + "\r\n" +
           test::kAcceptLine + "Accept-Encoding: identity\r\n" + "Accept-Language: zh-cn\r\n" +
           "Referer: http://" + host + "/\r\n" + test::kUserAgentLine + "\r\n";
}

TEST(RequestBytesTest, DeviceTokenPage) {
    LoopbackSite site({test::Ok(test::TokenHtml("t1"))});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site));
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0].Raw(), GetHead(site, "/"));
}

TEST(RequestBytesTest, IccidTokenPage) {
    LoopbackSite site({test::Ok(test::TokenHtml("t1"))});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site, "iccid/"));
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0].Raw(), GetHead(site, "/iccid/"));
}

TEST(RequestBytesTest, DeviceResultPost) {
    LoopbackSite site({test::Ok("result")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Post(test::Url(site, "result/"), {u"qm_token=ab12 cd"_s, u"postsn=35 6&7=查"_s});
    ASSERT_EQ(site.Requests().size(), 1u);
    // Only the first "=" of a field separates name from value; later ones are escaped, as is "&".
    // So "35 6&7=查" becomes "35+6%267%3D%E6%9F%A5", with a plus for the blank and three escapes
    // for the UTF-8 bytes of 查.
    const std::string body = "qm_token=ab12+cd&postsn=35+6%267%3D%E6%9F%A5";
    EXPECT_EQ(site.Requests()[0].head, PostHead(site, "/result/", body.size()));
    EXPECT_EQ(site.Requests()[0].body, body);
}

TEST(RequestBytesTest, IccidResultGetSendsTheTargetAsTypedWithQuestionMarksForNonAscii) {
    LoopbackSite site({test::Ok("result")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site, "iccid/?s=8986 01查a%41&qm_token=ab12"));
    ASSERT_EQ(site.Requests().size(), 1u);
    // The blank goes out as it is and "%41" is not escaped again; only 查 changes, to a single
    // question mark.
    EXPECT_EQ(site.Requests()[0].Raw(), GetHead(site, "/iccid/?s=8986 01?a%41&qm_token=ab12"));
}

TEST(RequestBytesTest, DeviceTokenAndQueryPostOnANewConnection) {
    LoopbackSite site({test::Ok(test::TokenHtml("t1")), test::Ok("answer")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site));
    client.Post(test::Url(site, "result/"), {u"qm_token=t1"_s, u"postsn=356789012345678"_s});

    const auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Raw(), GetHead(site, "/"));
    const std::string body = "qm_token=t1&postsn=356789012345678";
    EXPECT_EQ(requests[1].Raw(), PostHead(site, "/result/", body.size()) + body);
    EXPECT_EQ(requests[0].connection, 1);
    // Connections are numbered from 1, so the POST came over a second one although the first had
    // been kept open.
    EXPECT_EQ(requests[1].connection, 2);
    // The client still exists here, so the close cannot come from its destructor; it has to happen
    // as part of the POST.
    EXPECT_TRUE(site.WaitUntilClosed(1, 1s)); // the token page's kept-open connection
}

TEST(RequestBytesTest, IccidTokenAndQueryShareOneConnection) {
    LoopbackSite site({test::Ok(test::TokenHtml("t1")), test::Ok("answer")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site, "iccid/"));
    client.Get(test::Url(site, "iccid/?s=89860112345678901234&qm_token=t1"));

    const auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Raw(), GetHead(site, "/iccid/"));
    EXPECT_EQ(requests[1].Raw(), GetHead(site, "/iccid/?s=89860112345678901234&qm_token=t1"));
    EXPECT_EQ(requests[0].connection, 1);
    // Two GETs in a row stay on the first connection, unlike the GET and POST above.
    EXPECT_EQ(requests[1].connection, 1);
}

TEST(RequestBytesTest, CookieGoesLastInTheHead) {
    LoopbackSite site(
        {test::Ok(test::TokenHtml("t1"), "text/html", "Set-Cookie: sid=ab12; path=/\r\n"),
         test::Ok("answer")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site, "iccid/"));
    client.Get(test::Url(site, "iccid/?s=1&qm_token=t1"));
    ASSERT_EQ(site.Requests().size(), 2u);
    // Only "sid=ab12" is sent back, without the path attribute. The first request has no cookie to
    // send yet, so the second one is compared.
    EXPECT_EQ(site.Requests()[1].Raw(),
              GetHead(site, "/iccid/?s=1&qm_token=t1", "Cookie: sid=ab12\r\n"));
}

} // namespace
} // namespace xjt
