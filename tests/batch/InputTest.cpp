/*
 * Covers the way from a list's raw bytes to the identifiers to look up. DecodeInput turns the
 * bytes into text or returns an empty optional; ReadIdentifiers then picks one column of such text
 * and notes what it left out. LooksLikeIdentifier is tested by itself.
 */
#include "IdentifierList.h"
#include "InputDecoding.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

const QString kList = QStringLiteral("# 丢失的手机\r\n013469002773804\r\n898600F7171271417515\r\n");

// The encoder takes a name because Qt's encoding enum has no GBK. It writes no byte order mark by
// default, so the UTF-16 cases put their own in front.
QByteArray Encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

TEST(DecodeInput, ReadsEveryEncodingWindowsSavesAList) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", kList.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kList.toUtf8()},
        {"UTF-16LE with BOM", "\xFF\xFE" + Encoded("UTF-16LE", kList)},
        {"UTF-16BE with BOM", "\xFE\xFF" + Encoded("UTF-16BE", kList)},
        {"GBK", Encoded("GBK", kList)},
    };
    for (const auto& c : cases) {
        const std::optional<QString> text = DecodeInput(c.bytes);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(*text, kList) << c.name;
    }
}

TEST(DecodeInput, RefusesWhatIsNoText) {
    // Rows holding NULs pass their length, since QByteArray would otherwise stop at the first one.
    // Literals are split so that a hex escape does not swallow the characters after it, as \x7F
    // would the E. The five-byte row is a two-byte mark and three more, which leaves one byte
    // over.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"neither UTF-8 nor GBK", QByteArray("0134\xFF\xFF\xFF\r\n")},
        {"binary with NULs", QByteArray("\x7F"
                                        "ELF\x02\x01\x01\0\0\0",
                                        10)},
        {"broken UTF-8 after a BOM", QByteArray("\xEF\xBB\xBF"
                                                "01\xC3")},
        {"odd UTF-16 after a BOM", QByteArray("\xFF\xFE"
                                              "0\0"
                                              "1",
                                              5)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeInput(c.bytes)) << c.name;
}

TEST(ReadIdentifiers, SkipsBlankAndCommentLinesAndTrims) {
    // The # counts after trimming, so the indented note is skipped too, and the last line needs no
    // line end.
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("\n  013469002773804  \r\n\t\n# note\n  #indented note\nF2LQ8XJKGRY6"), 1);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_TRUE(list.notes.isEmpty());
}

TEST(ReadIdentifiers, TakesTheColumnOfAnExcelTableAndSkipsItsHeader) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("姓名,IMEI号码,备注\r\n张三,013469002773804,\"丢在地铁, 2号线\"\r\n"
                       "李四, F2LQ8XJKGRY6 ,\r\n王五,,无\r\n"),
        2);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_EQ(list.notes, QStringList({QStringLiteral("第1行是表头，已跳过：姓名,IMEI号码,备注"),
                                       QStringLiteral("第4行第2列为空，已跳过")}));
}

TEST(ReadIdentifiers, TakesAFirstLineThatIsAnIdentifierAsOne) {
    const IdentifierList list =
        ReadIdentifiers(QStringLiteral("013469002773804,a\r\nF2LQ8XJKGRY6,b\r\n"), 1);
    EXPECT_EQ(list.identifiers.size(), 2);
    EXPECT_TRUE(list.notes.isEmpty());
}

TEST(ReadIdentifiers, LooksUpARepeatedIdentifierOnce) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("013469002773804\nF2LQ8XJKGRY6\n 013469002773804\n013469002773804\n"), 1);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    // Three lines hold the same number once trimmed; the first keeps its place and the other two
    // are counted.
    EXPECT_EQ(list.notes, QStringList({QStringLiteral("2个重复的号码只查询一次")}));
}

TEST(LooksLikeIdentifier, WantsAsciiLettersAndDigitsWithADigit) {
    // A digit is required, so a heading such as IMEI fails, and IMEI 1 fails on its space.
    EXPECT_TRUE(LooksLikeIdentifier(QStringLiteral("013469002773804")));
    EXPECT_TRUE(LooksLikeIdentifier(QStringLiteral("F2LQ8XJKGRY6")));
    EXPECT_FALSE(LooksLikeIdentifier(QStringLiteral("IMEI")));
    EXPECT_FALSE(LooksLikeIdentifier(QStringLiteral("序列号")));
    EXPECT_FALSE(LooksLikeIdentifier(QStringLiteral("IMEI 1")));
    EXPECT_FALSE(LooksLikeIdentifier(QString()));
}

} // namespace
} // namespace xjt::batch::test
