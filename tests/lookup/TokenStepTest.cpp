#include "NetTestSupport.h"

#include "QueryClient.h"
#include "TokenStep.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace xjt::test {
namespace {

struct FetchCase {
    const char* name;
    loopback::Reply reply;
    QString token;
    TokenStep::Outcome outcome;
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
    loopback::LoopbackSite site({GetParam().reply});
    QueryClient client(QuickOptions(site.BaseUrl()));
    const TokenStep step = TakeToken(client, Url(site));
    EXPECT_EQ(step.outcome, GetParam().outcome);
    EXPECT_EQ(step.token, GetParam().token);
    EXPECT_EQ(site.Requests().size(), 1u); // redirects are not followed
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchTokenTest,
    testing::Values(
        FetchCase{"Found", Ok(TokenHtml(" ab12cd ")), QStringLiteral("ab12cd"),
                  TokenStep::Outcome::Token},
        FetchCase{"FirstOfTwo", Ok(TokenHtml("one") + TokenHtml("two")), QStringLiteral("one"),
                  TokenStep::Outcome::Token},
        FetchCase{"Missing", Ok("<html>no form</html>"), QString(), TokenStep::Outcome::NoToken},
        FetchCase{"DoubleQuoted", Ok("<input type=\"hidden\" name=\"qm_token\" value=\"ab12\"/>"),
                  QString(), TokenStep::Outcome::NoToken},
        FetchCase{"EmptyValue", Ok(TokenHtml("")), QString(), TokenStep::Outcome::NoToken},
        FetchCase{"Redirect",
                  {.bytes = "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: " +
                            std::to_string(TokenHtml("t").size()) + "\r\n\r\n" + TokenHtml("t")},
                  QString(),
                  TokenStep::Outcome::RequestFailed},
        FetchCase{"BlankValue", Ok(TokenHtml(" \t ")), QString(), TokenStep::Outcome::NoToken},
        FetchCase{"LongestAllowed", Ok(TokenHtml(kLongestToken)),
                  QString::fromStdString(kLongestToken), TokenStep::Outcome::Token},
        FetchCase{"LongerThanAnyRealOne", Ok(TokenHtml(kLongestToken + "a")), QString(),
                  TokenStep::Outcome::NoToken},
        FetchCase{"ServerError",
                  {.bytes = "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"},
                  QString(),
                  TokenStep::Outcome::RequestFailed},
        FetchCase{"ClosedWithoutReply",
                  {.bytes = "", .after = loopback::Reply::After::Close},
                  QString(),
                  TokenStep::Outcome::RequestFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FetchTokenTest, SilentSiteIsAFailedRequest) {
    loopback::LoopbackSite site({{.bytes = ""}});
    QueryClient client(QuickOptions(site.BaseUrl()));
    const TokenStep step = TakeToken(client, Url(site));
    EXPECT_EQ(step.outcome, TokenStep::Outcome::RequestFailed);
    EXPECT_EQ(step.token, QString());
}

QString FailingTokenRead(QStringView) {
    throw std::runtime_error("unreadable token page");
}

// Reading the token page belongs to its request's step, as with the result pages: a reader that
// fails ends the step as a failed request does, so the lookup says 网络异常请稍后再试.
TEST(FetchTokenTest, AReaderThatFailsIsAFailedRequest) {
    loopback::LoopbackSite site({Ok(TokenHtml("t1"))});
    QueryClient client(QuickOptions(site.BaseUrl()));
    const TokenStep step = TakeToken(client, Url(site), FailingTokenRead);
    EXPECT_EQ(step.outcome, TokenStep::Outcome::RequestFailed);
    EXPECT_EQ(step.token, QString());
    EXPECT_EQ(site.Requests().size(), 1u);
}

TEST(TokenLetsLookupGoOnTest, OnlyARealTokenLetsTheLookupGoOn) {
    EXPECT_TRUE(TokenLetsLookupGoOn(QStringLiteral("ab12")));
    EXPECT_TRUE(TokenLetsLookupGoOn(QStringLiteral("err")));
    EXPECT_TRUE(TokenLetsLookupGoOn(QStringLiteral("Err ")));
    EXPECT_FALSE(TokenLetsLookupGoOn(QString()));
    EXPECT_FALSE(TokenLetsLookupGoOn(QStringLiteral("Err")));
    EXPECT_TRUE(TokenLetsLookupGoOn(QString(kMaxTokenLength, u'a')));
    EXPECT_FALSE(TokenLetsLookupGoOn(QString(kMaxTokenLength + 1, u'a')));
}

} // namespace
} // namespace xjt::test
