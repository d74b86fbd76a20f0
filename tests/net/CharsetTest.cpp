#include "tests/support/NetTestSupport.h"

#include "net/QueryClient.h"
#include "net/ReplyDecoding.h"
#include "net/ThreadKept.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using loopback::LoopbackSite;

struct CharsetCase {
    const char* name;
    const char* contentTypeField; // the whole header line, or empty for none
    // A std::string rather than a C string, because one case holds a zero byte.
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

// Gives each byte the character of the same number, so the expected text of an undecoded body has
// as many characters as the body has bytes.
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
    // Cuts the bare value out of the header line: 2 skips the colon and the space, 4 takes off
    // those two and the final CRLF. For "Content-Type: text/html\r\n" the colon is at 12 of 25
    // characters, so 9 characters from 14 on remain, "text/html".
    if (!field.empty())
        contentType = field.substr(field.find(':') + 2, field.size() - field.find(':') - 4);
    // Size 1 splits each multi-byte character, 3 splits the two-byte GBK ones but not the
    // three-byte UTF-8 ones, and 2 and 5 do split the latter.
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

// The zero byte needs the explicit length of 3, since a plain literal would end at it. The literal
// "a\xFF" stands apart from "b" because a hex escape would take the b as a further digit.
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

// Bytes that put ASCII next to every kind of multibyte character, whole or cut short: runs of
// ASCII short and long, GBK pairs with an ASCII second byte, GB18030's four-byte characters,
// bytes no charset allows, and a character cut off where the body ends.
std::string MixedBytes(std::mt19937& random) {
    static const std::vector<std::string> kParts = {"a",
                                                    "<td>",
                                                    std::string(40, 'x'),
                                                    "\xB2\xE9",
                                                    "\x81\x40",
                                                    "\x86\x7E",
                                                    "\x81\x30\x81\x30",
                                                    "\x81\x30",
                                                    "\x81",
                                                    "\xFF",
                                                    "\x80",
                                                    "\xE6\x9F\xA5",
                                                    "\x1B$B",
                                                    "+AGE-",
                                                    "\r\n",
                                                    "\x82\xA0",
                                                    "\xA4\x40",
                                                    "~{",
                                                    std::string(1, '\0')};
    std::string bytes;
    for (int parts = std::uniform_int_distribution(0, 40)(random); parts > 0; --parts)
        bytes += kParts[std::uniform_int_distribution<std::size_t>(0, kParts.size() - 1)(random)];
    return bytes;
}

// The decoder a thread keeps, going around it for long ASCII runs and handed from body to body,
// gives what a decoder of the body's own gives for the same pieces, in any charset. (Qt's UTF-8
// decoder gives another count of replacement characters for a broken sequence that the pieces
// split, so pieces are compared with pieces, not with the whole.)
TEST(BodyDecoderTest, GivesWhatADecoderOfItsOwnGives) {
    ThreadKept kept;
    const ThreadKept::Lend lent(kept);
    std::mt19937 random(35);
    for (const char* charset :
         {"GBK", "GB18030", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "windows-1252", "ISO-8859-5",
          "UTF-8", "ISO-2022-JP", "HZ-GB-2312", "UTF-7", "UTF-16LE"}) {
        const std::string contentType = std::string("text/html; charset=") + charset;
        for (int round = 0; round < 300; ++round) {
            const std::string body = MixedBytes(random);
            const std::size_t piece = std::uniform_int_distribution<std::size_t>(1, 70)(random);
            QStringDecoder own(charset);
            ASSERT_TRUE(own.isValid()) << charset;
            QString expected;
            // A second body of the same charset is decoded meanwhile: neither shares the other's
            // decoder.
            BodyDecoder decoder;
            BodyDecoder meanwhile;
            decoder.Begin(contentType,
                          round % 2 ? std::optional<std::uint64_t>(body.size()) : std::nullopt);
            meanwhile.Begin(contentType, std::nullopt);
            for (std::size_t at = 0; at < body.size(); at += piece) {
                const std::string_view bytes = std::string_view(body).substr(at, piece);
                expected += own.decode(QByteArrayView(bytes.data(), bytes.size()));
                decoder.Append(bytes);
                meanwhile.Append("\xB2");
            }
            ASSERT_EQ(decoder.Take(), expected)
                << charset << " in pieces of " << piece << ": "
                << QByteArray::fromStdString(body).toHex(' ').toStdString();
        }
    }
}

TEST(CharsetOfTest, TakesTheCharsetParameterOnly) {
    EXPECT_EQ(CharsetOf("text/html; charset=GBK"), "GBK");
    // Blanks go on both sides of the equals sign and inside the quotes, and the case of the value
    // is left as it was.
    EXPECT_EQ(CharsetOf("text/html; charset = \" gbk \""), "gbk");
    // The parameter name has to match whole, not just at its end.
    EXPECT_EQ(CharsetOf("text/html; xcharset=utf-8"), "");
    EXPECT_EQ(CharsetOf("charset=utf-8"), ""); // that is the media type, not a parameter
    EXPECT_EQ(CharsetOf("text/html"), "");
}

} // namespace
} // namespace xjt
