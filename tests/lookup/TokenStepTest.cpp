/*
 * Checks how fetching a token sorts a site's answers: a loopback site plays one canned reply,
 * TakeToken fetches it through a QueryClient, and both the outcome and the text left in the token
 * are compared. The last test puts plain strings to TokenLetsLookupGoOn, with no site involved.
 */
#include "NetTestSupport.h"

#include "QueryClient.h"
#include "TokenStep.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace test;
using loopback::LoopbackSite;
using loopback::Reply;

using Outcome = TokenStep::Outcome;

// The token is compared on failures too, so a row also fixes what text is left when there is no
// usable token.
struct FetchCase {
    const char* name;
    Reply reply;
    QString token;
    Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would show its
// parameter as raw bytes.
void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.name;
}

// Exactly at the length limit, so the one character added in LongerThanAnyRealOne goes just past
// it.
const std::string kLongestToken(static_cast<std::size_t>(kMaxTokenLength), '%');

class FetchTokenTest : public testing::TestWithParam<FetchCase> {};

TEST_P(FetchTokenTest, GivesTheTokenOrTellsWhyThereIsNone) {
    LoopbackSite site({GetParam().reply});
    QueryClient client(QuickOptions(site.BaseUrl()));
    const TokenStep step = TakeToken(client, Url(site));
    EXPECT_EQ(step.outcome, GetParam().outcome);
    EXPECT_EQ(step.token, GetParam().token);
    EXPECT_EQ(site.Requests().size(), 1u); // redirects are not followed
}

// Blanks around the value are dropped, so a value of blanks alone ends up empty with NoToken. An
// overlong token is handed back whole, yet still as NoToken. The redirect's body holds a good
// token, which must not be taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchTokenTest,
    testing::Values(
        FetchCase{"Found", Ok(TokenHtml(" ab12cd ")), u"ab12cd"_s, Outcome::Token},
        FetchCase{"FirstOfTwo", Ok(TokenHtml("one") + TokenHtml("two")), u"one"_s, Outcome::Token},
        FetchCase{"Missing", Ok("<html>no form</html>"), u"Err"_s, Outcome::NoToken},
        FetchCase{"DoubleQuoted", Ok("<input type=\"hidden\" name=\"qm_token\" value=\"ab12\"/>"),
                  u"Err"_s, Outcome::NoToken},
        FetchCase{"EmptyValue", Ok(TokenHtml("")), u""_s, Outcome::NoToken},
        FetchCase{"Redirect",
                  {.bytes = "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: " +
                            std::to_string(TokenHtml("t").size()) + "\r\n\r\n" + TokenHtml("t")},
                  u""_s,
                  Outcome::RequestFailed},
        FetchCase{"BlankValue", Ok(TokenHtml(" \t ")), u""_s, Outcome::NoToken},
        FetchCase{"LongestAllowed", Ok(TokenHtml(kLongestToken)),
                  QString::fromStdString(kLongestToken), Outcome::Token},
        FetchCase{"LongerThanAnyRealOne", Ok(TokenHtml(kLongestToken + "a")),
                  QString::fromStdString(kLongestToken + "a"), Outcome::NoToken},
        FetchCase{"ServerError",
                  {.bytes = "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"},
                  u""_s,
                  Outcome::RequestFailed},
        FetchCase{"ClosedWithoutReply",
                  {.bytes = "", .after = Reply::After::Close},
                  u""_s,
                  Outcome::RequestFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ClosedWithoutReply, this reply does not ask for the connection to be closed, so the
// client has to give up waiting.
TEST(FetchTokenTest, SilentSiteIsAFailedRequest) {
    LoopbackSite site({{.bytes = ""}});
    QueryClient client(QuickOptions(site.BaseUrl()));
    const TokenStep step = TakeToken(client, Url(site));
    EXPECT_EQ(step.outcome, Outcome::RequestFailed);
    EXPECT_EQ(step.token, u""_s);
}

// Err is compared exactly: another case or a trailing blank makes it an ordinary token. The length
// limit is inclusive.
TEST(TokenLetsLookupGoOnTest, OnlyARealTokenLetsTheLookupGoOn) {
    EXPECT_TRUE(TokenLetsLookupGoOn(u"ab12"_s));
    EXPECT_TRUE(TokenLetsLookupGoOn(u"err"_s));
    EXPECT_TRUE(TokenLetsLookupGoOn(u"Err "_s));
    EXPECT_FALSE(TokenLetsLookupGoOn(u""_s));
    EXPECT_FALSE(TokenLetsLookupGoOn(u"Err"_s));
    EXPECT_TRUE(TokenLetsLookupGoOn(QString(kMaxTokenLength, u'a')));
    EXPECT_FALSE(TokenLetsLookupGoOn(QString(kMaxTokenLength + 1, u'a')));
}

} // namespace
} // namespace xjt
