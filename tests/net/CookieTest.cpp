#include "NetTestSupport.h"

#include "CookieStore.h"
#include "QueryClient.h"
#include "QueryUrl.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using loopback::LoopbackSite;

// Returns the Cookie line without its line end, or an empty string if the request has none.
// Searching from the CRLF before it pins the match to the start of a line; the 2 then steps over
// that CRLF, so the next one found is the end of the line.
std::string CookieLineOf(const loopback::Request& request) {
    const std::size_t at = request.head.find("\r\nCookie: ");
    if (at == std::string::npos)
        return {};
    return request.head.substr(at + 2, request.head.find("\r\n", at + 2) - at - 2);
}

TEST(CookieTest, TokenPageCookiesGoWithTheSecondRequestAndNoLaterClient) {
    LoopbackSite site({test::Ok(test::TokenHtml("t1"), "text/html",
                                "Set-Cookie: sid=ab12; path=/\r\nSet-Cookie: lang=zh-cn\r\n"),
                       test::Ok("result"), test::Ok(test::TokenHtml("t2"))});
    {
        QueryClient client(test::QuickOptions(site.BaseUrl()));
        client.Get(test::Url(site));
        client.Post(test::Url(site, "result/"), {u"qm_token=t1"_s, u"postsn=1"_s});
    }
    QueryClient later(test::QuickOptions(site.BaseUrl()));
    later.Get(test::Url(site));

    const auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(CookieLineOf(requests[0]), "");
    EXPECT_EQ(CookieLineOf(requests[1]), "Cookie: sid=ab12; lang=zh-cn");
    EXPECT_EQ(CookieLineOf(requests[2]), "");
}

TEST(CookieTest, CookiesOfAFailedReplyAreKept) {
    LoopbackSite site({{.bytes = "HTTP/1.1 302 Found\r\nLocation: /x\r\nSet-Cookie: sid=1\r\n"
                                 "Content-Length: 0\r\n\r\n"},
                       test::Ok("page")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    EXPECT_THROW(client.Get(test::Url(site)), QueryError);
    client.Get(test::Url(site));
    ASSERT_EQ(site.Requests().size(), 2u);
    EXPECT_EQ(CookieLineOf(site.Requests()[1]), "Cookie: sid=1");
}

TEST(CookieTest, AnotherHostNameOfTheSameServerGetsNoCookie) {
    LoopbackSite site({test::Ok("page", "text/html", "Set-Cookie: sid=1\r\n"), test::Ok("other")});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    client.Get(test::Url(site));
    // 127.0.0.2 reaches the same loopback server under a different host name.
    client.Get(QString::fromStdString("http://127.0.0.2:" + std::to_string(site.Port()) + "/"));
    ASSERT_EQ(site.Requests().size(), 2u);
    EXPECT_EQ(CookieLineOf(site.Requests()[1]), "");
}

// Set by one reply, asked for by a later request: which cookies apply.
struct MatchCase {
    const char* name;
    // The URL whose reply sets the cookie; its host and path supply the defaults for attributes
    // that are not given.
    const char16_t* setBy;
    const char* setCookie;
    const char16_t* requestTo;
    // The value alone, without the "Cookie: " in front, and empty when no cookie applies.
    const char16_t* header;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class CookieMatchTest : public testing::TestWithParam<MatchCase> {};

// A fresh store for each case, so no cookie of one case can show up in another.
TEST_P(CookieMatchTest, FollowsDomainAndPathRules) {
    const MatchCase& c = GetParam();
    CookieStore store;
    store.TakeFromReply(ParseQueryUrl(QString::fromUtf16(c.setBy)), {c.setCookie});
    EXPECT_EQ(store.HeaderFor(ParseQueryUrl(QString::fromUtf16(c.requestTo))),
              QString::fromUtf16(c.header));
}

// A domain matches at a dot only: badexample.com ends in example.com but is no subdomain of it.
// Paths work alike at slashes: a page at /iccid/ gives the default path /iccid, which covers
// /iccid and /iccid/ but not /iccidx/, while /page gives / and so covers the whole host. A Path
// that does not start with a slash counts as not given. A cookie with an empty value is still
// sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, CookieMatchTest,
    testing::Values(
        MatchCase{"SameHost", u"http://cx.example.com/", "a=1", u"http://cx.example.com/x", u"a=1"},
        MatchCase{"HostOnlyNotToSubdomain", u"http://example.com/", "a=1",
                  u"http://www.example.com/", u""},
        MatchCase{"HostOnlyNotToParent", u"http://www.example.com/", "a=1", u"http://example.com/",
                  u""},
        MatchCase{"DomainToSubdomain", u"http://www.example.com/", "a=1; Domain=example.com",
                  u"http://cx.example.com/", u"a=1"},
        MatchCase{"DomainToItself", u"http://www.example.com/", "a=1; Domain=.example.com",
                  u"http://example.com/", u"a=1"},
        MatchCase{"DomainNotToLookalike", u"http://www.example.com/", "a=1; Domain=example.com",
                  u"http://badexample.com/", u""},
        MatchCase{"ForeignDomainRefused", u"http://www.example.com/", "a=1; Domain=other.com",
                  u"http://other.com/", u""},
        MatchCase{"PublicSuffixRefused", u"http://www.example.com/", "a=1; Domain=com",
                  u"http://other.com/", u""},
        MatchCase{"PortDoesNotMatter", u"http://h:8080/", "a=1", u"http://h:9090/", u"a=1"},
        MatchCase{"DefaultPathIsUpToTheLastSlash", u"http://h/iccid/", "a=1",
                  u"http://h/iccid/?s=1", u"a=1"},
        MatchCase{"DefaultPathWithoutTrailingSlash", u"http://h/iccid/", "a=1", u"http://h/iccid",
                  u"a=1"},
        MatchCase{"DefaultPathNotToSiblings", u"http://h/iccid/", "a=1", u"http://h/result/", u""},
        MatchCase{"DefaultPathNotToPrefixLookalike", u"http://h/iccid/", "a=1", u"http://h/iccidx/",
                  u""},
        MatchCase{"DefaultPathOfTopLevelPage", u"http://h/page", "a=1", u"http://h/other/x",
                  u"a=1"},
        MatchCase{"ExplicitPath", u"http://h/", "a=1; Path=/result", u"http://h/result/", u"a=1"},
        MatchCase{"ExplicitPathNotElsewhere", u"http://h/", "a=1; Path=/result", u"http://h/", u""},
        MatchCase{"RelativePathTakesTheDefault", u"http://h/iccid/", "a=1; Path=x",
                  u"http://h/iccid/", u"a=1"},
        MatchCase{"Expired", u"http://h/", "a=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
                  u"http://h/", u""},
        MatchCase{"SecureNotOverHttp", u"http://h/", "a=1; Secure", u"http://h/", u""},
        MatchCase{"EmptyValue", u"http://h/", "a=", u"http://h/", u"a="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CookieMatchTest, LongerPathsComeFirstAndAReplacementKeepsOneCookie) {
    CookieStore store;
    const QueryUrl page = ParseQueryUrl(u"http://h/iccid/"_s);
    // The third value has the name and path of the first and replaces it, so a=3 remains and not
    // both. b=2 goes first because /iccid is longer than /, although a was set before it.
    store.TakeFromReply(page, {"a=1; Path=/", "b=2; Path=/iccid", "a=3; Path=/"});
    EXPECT_EQ(store.HeaderFor(page), u"b=2; a=3"_s);
    // A Max-Age of 0 removes a cookie, here found by the same name and path it was set with.
    store.TakeFromReply(page, {"b=; Max-Age=0; Path=/iccid"});
    EXPECT_EQ(store.HeaderFor(page), u"a=3"_s);
}

} // namespace
} // namespace xjt
