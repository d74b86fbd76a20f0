/*
 * Turns URL texts into QueryUrl values and request heads and compares the results with literal
 * expectations, without opening a connection. ParseQueryUrl is checked first, for what it accepts
 * and what it throws on; its result then feeds BuildRequestHead, whose output is searched as plain
 * text. ToHeadAscii is tested apart, since the parser leaves blanks and non-ASCII characters in
 * the target.
 */
#include "net/QueryUrl.h"
#include "net/QueryError.h"
#include "net/RequestHead.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;

struct UrlCase {
    const char16_t* url;
    const char16_t* host;
    std::uint16_t port;
    const char16_t* target;
    const char16_t* hostHeader;
};

class ParseQueryUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(ParseQueryUrlTest, KeepsTheTargetExactlyAsWritten) {
    const UrlCase& c = GetParam();
    const QueryUrl url = ParseQueryUrl(QString::fromUtf16(c.url));
    EXPECT_EQ(url.host, QString::fromUtf16(c.host));
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.target, QString::fromUtf16(c.target));
    EXPECT_EQ(url.HostHeader(), QString::fromUtf16(c.hostHeader));
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseQueryUrlTest,
                         testing::Values(UrlCase{u"http://cx.example.com/", u"cx.example.com", 80,
                                                 u"/", u"cx.example.com"},
                                         UrlCase{u"http://cx.example.com", u"cx.example.com", 80,
                                                 u"/", u"cx.example.com"},
                                         UrlCase{u"http://127.0.0.1:18620/iccid/", u"127.0.0.1",
                                                 18620, u"/iccid/", u"127.0.0.1:18620"},
                                         UrlCase{u"HTTP://h:80/x", u"h", 80, u"/x", u"h"},
                                         UrlCase{u"http://h?s=1", u"h", 80, u"/?s=1", u"h"},
                                         UrlCase{u"http://h/iccid/?s=89 86%20查&qm_token=t#x", u"h",
                                                 80, u"/iccid/?s=89 86%20查&qm_token=t#x", u"h"}));

// Ports 0 and 65536 lie just outside the valid range of 1 to 65535, and "+8" is a form that many
// number parsers would accept.
TEST(ParseQueryUrlTest, RejectsWhatIsNotPlainHttp) {
    for (const char16_t* url :
         {u"https://h/", u"ftp://h/", u"h/", u"http:///x", u"http://h:0/", u"http://h:65536/",
          u"http://h:8a/", u"http://h:/", u"http://h:+8/"})
        EXPECT_THROW(ParseQueryUrl(QString::fromUtf16(url)), QueryError)
            << QString::fromUtf16(url).toStdString();
}

TEST(RequestHeadTest, LeavesThePortOutOfHostForPort80) {
    const std::string head = BuildRequestHead(ParseQueryUrl(u"http://cx.example.com/"_s),
                                              {.referer = u"http://cx.example.com/"_s});
    EXPECT_NE(head.find("\r\nHost: cx.example.com\r\n"), std::string::npos) << head;
}

TEST(RequestHeadTest, LeavesOutHeadersWithoutValue) {
    const std::string head = BuildRequestHead(ParseQueryUrl(u"http://h/"_s), {});
    EXPECT_EQ(head.find("Referer"), std::string::npos);
    EXPECT_EQ(head.find("Cookie"), std::string::npos);
}

struct AsciiCase {
    const char16_t* text;
    const char* ascii;
};

class ToHeadAsciiTest : public testing::TestWithParam<AsciiCase> {};

TEST_P(ToHeadAsciiTest, PutsAQuestionMarkForWhatIsNotPrintableAscii) {
    EXPECT_EQ(ToHeadAscii(GetParam().text), GetParam().ascii);
}

// One mark stands for one character, not for a UTF-8 byte or a UTF-16 unit: 查询 gives two, and the
// surrogate pair of U+1F600 gives one. CR and LF are replaced too, so a value cannot begin a
// header line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToHeadAsciiTest,
    testing::Values(AsciiCase{u"/iccid/?s=8986 01&t=%41", "/iccid/?s=8986 01&t=%41"},
                    AsciiCase{u"/?s=查询", "/?s=??"}, AsciiCase{u"é\u00A0\u007F", "???"},
                    AsciiCase{u"a\r\nHost: evil", "a??Host: evil"},
                    AsciiCase{u"\U0001F600x", "?x"}));

} // namespace
} // namespace xjt
