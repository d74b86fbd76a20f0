#include "NetTestSupport.h"

#include "QueryClient.h"
#include "ReplyDecoding.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using loopback::LoopbackSite;

struct CharsetCase {
    const char* name;
    const char* contentTypeField; // the whole header line, or empty for none
    std::string body;
    QString text;
};

void PrintTo(const CharsetCase& c, std::ostream* out) {
    *out << c.name;
}

// "查询" in each of the charsets, with a character that only the named charset has right.
const std::string kGbk = "\xB2\xE9\xD1\xAF\x86\xB4";              // 查询喆
const std::string kGb18030 = "\xB2\xE9\xD1\xAF\xA2\xE3";          // 查询€
const std::string kUtf8 = "\xE6\x9F\xA5\xE8\xAF\xA2\xE2\x82\xAC"; // 查询€

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes);
}

class CharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, DecodesByTheContentTypeOfTheReply) {
    const CharsetCase& c = GetParam();
    LoopbackSite site(
        {{.bytes = std::string("HTTP/1.1 200 OK\r\n") + c.contentTypeField +
                   "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body}});
    QueryClient client(test::QuickOptions(site.BaseUrl()));
    EXPECT_EQ(client.Get(test::Url(site)), c.text);
}

// The client decodes a body as its pieces arrive; a character split between pieces comes out
// the same as from the whole body.
TEST_P(CharsetTest, DecodesTheSameInPiecesOfAnySize) {
    const CharsetCase& c = GetParam();
    std::optional<std::string> contentType;
    const std::string field = c.contentTypeField;
    if (!field.empty())
        contentType = field.substr(field.find(':') + 2, field.size() - field.find(':') - 4);
    for (const std::size_t piece : {1, 2, 3, 5}) {
        BodyDecoder decoder;
        decoder.Begin(contentType, c.body.size());
        for (std::size_t at = 0; at < c.body.size(); at += piece)
            decoder.Append(std::string_view(c.body).substr(at, piece));
        EXPECT_EQ(decoder.Take(), c.text) << "pieces of " << piece;
    }
}

const std::string kMetaPage = "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=gbk\"><meta charset=\"gbk\">" +
                              kGbk;

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetTest,
    testing::Values(
        CharsetCase{"Gbk", "Content-Type: text/html; charset=GBK\r\n", kGbk, u"查询喆"_s},
        CharsetCase{"Gb2312ReadAsGbk", "Content-Type: text/html; charset=gb2312\r\n", kGbk,
                    u"查询喆"_s},
        CharsetCase{"Gb18030", "Content-Type: text/html; charset=GB18030\r\n", kGb18030,
                    u"查询€"_s},
        CharsetCase{"Utf8", "Content-Type: text/html; charset=UTF-8\r\n", kUtf8, u"查询€"_s},
        CharsetCase{"QuotedAndOddlyCased", "Content-Type: text/html;CharSet=\"utf-8\"\r\n", kUtf8,
                    u"查询€"_s},
        CharsetCase{"CharsetAfterAnotherParameter",
                    "Content-Type: text/html; q=1; charset=utf-8\r\n", kUtf8, u"查询€"_s},
        CharsetCase{"BareTextHtmlIgnoresTheMetaTag", "Content-Type: text/html\r\n", kMetaPage,
                    Latin1(kMetaPage)},
        CharsetCase{"NoContentType", "", kUtf8, Latin1(kUtf8)},
        CharsetCase{"UnknownCharset", "Content-Type: text/html; charset=x-made-up\r\n", kGbk,
                    Latin1(kGbk)},
        CharsetCase{"EmptyCharset", "Content-Type: text/html; charset=\r\n", kGbk, Latin1(kGbk)},
        CharsetCase{"NonTextWithoutCharset", "Content-Type: application/octet-stream\r\n",
                    std::string("\x00\xFF\x80", 3), Latin1(std::string("\x00\xFF\x80", 3))},
        CharsetCase{"InvalidUtf8BecomesReplacement", "Content-Type: text/html; charset=utf-8\r\n",
                    "a\xFF"
                    "b",
                    u"a\uFFFDb"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetOfTest, TakesTheCharsetParameterOnly) {
    EXPECT_EQ(CharsetOf("text/html; charset=GBK"), "GBK");
    EXPECT_EQ(CharsetOf("text/html; charset = \" gbk \""), "gbk");
    EXPECT_EQ(CharsetOf("text/html; xcharset=utf-8"), "");
    EXPECT_EQ(CharsetOf("charset=utf-8"), ""); // that is the media type, not a parameter
    EXPECT_EQ(CharsetOf("text/html"), "");
}

} // namespace
} // namespace xjt
