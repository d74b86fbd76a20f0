#include "text/TextOps.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

TEST(TextOps, TrimRemovesOnlyControlsAndSpaces) {
    EXPECT_EQ(Trim(u" \t\r\n\x01\x1f"
                   u"a b"
                   u"\x0b\x20"),
              QStringLiteral("a b"));
    EXPECT_EQ(Trim(u"\u00a0a\u3000"), QStringLiteral("\u00a0a\u3000"));
    // The length is given because the text starts with a NUL, which would otherwise end it.
    EXPECT_EQ(Trim(QStringView(u"\0x\0", 3)), QStringLiteral("x"));
    EXPECT_EQ(Trim(u"\x21"), QStringLiteral("!"));
    EXPECT_EQ(Trim(u"   "), QString());
}

TEST(TextOps, EmptyTextIsNeverFoundAndHoldsNothing) {
    EXPECT_EQ(Pos(u"abc", u""), 0);
    EXPECT_EQ(Pos(u"", u"a"), 0);
    EXPECT_EQ(Pos(u"abc", u"c"), 3);
    EXPECT_EQ(Pos(u"abc", u"B"), 0);
    EXPECT_FALSE(Contains(u"abc", u""));
}

TEST(TextOps, PosFindsTheFirstWholeOccurrence) {
    EXPECT_EQ(Pos(u"<td><tr><strong>x<strong>", u"<strong>"), 9);
    EXPECT_EQ(Pos(u"aaab", u"ab"), 3);
    EXPECT_EQ(Pos(u"abcab", u"abc"), 1);
    EXPECT_EQ(Pos(u"xx<stron", u"<strong>"), 0); // the first unit, but too near the end
    EXPECT_EQ(Pos(u"<strong>", u"<strong>"), 1);
    EXPECT_EQ(Pos(u"<STRONG>", u"<strong>"), 0);
    EXPECT_EQ(Pos(u"授权服务商", u"服务"), 3);
}

TEST(TextOps, ReplaceAllGoesLeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaaaa"), u"aa", u""), QStringLiteral("a"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abab"), u"ab", u"aab"), QStringLiteral("aabaab"));
    // The first replacement makes a new "(" before the second break; that pair is not matched
    // again.
    EXPECT_EQ(ReplaceAll(QStringLiteral("((\r\n\r\n"), u"(\r\n", u"("), QStringLiteral("((\r\n"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("SPAN span"), u"span", u""), QStringLiteral("SPAN "));
}

TEST(TextOps, CopyNeverFails) {
    struct Case {
        qsizetype start, count;
        const char* expected;
    };
    for (const Case& c : {Case{1, 2, "ab"}, Case{0, 2, "ab"}, Case{-5, 1, "a"}, Case{3, 10, "c"},
                          Case{4, 1, ""}, Case{2, -1, ""}, Case{2, 0, ""}}) {
        // A start below one counts as one, so -5 with count 1 gives "a"; a count past the end is
        // cut.
        EXPECT_EQ(Copy(u"abc", c.start, c.count), QString::fromLatin1(c.expected))
            << c.start << "," << c.count;
    }
}

struct BetweenCase {
    const char16_t* source;
    const char16_t* expected;
};

TEST(TextOps, ExtractBetweenTakesTheFirstMarkersFromTheStart) {
    const BetweenCase cases[] = {
        {u"x<b>v</b>y", u"v"},   {u"<b></b>", u""},        {u"</b><b>v", u""},
        {u"<b>v", u""},          {u"v</b>", u""},          {u"<b> v </b><b>w</b>", u" v "},
        {u"</b>x<b>v</b>", u""}, {u"<b>a</b>b</b>", u"a"}, {u"", u""},
    };
    for (const BetweenCase& c : cases) {
        EXPECT_EQ(ExtractBetween(c.source, u"<b>", u"</b>"), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.source).toStdString();
    }
}

} // namespace
} // namespace xjt
