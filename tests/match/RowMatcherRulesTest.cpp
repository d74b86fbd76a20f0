/*
 * Pins down the matching rules of RowMatcher by running small patterns over small pages and
 * comparing the full list of matches. Most rules are rows of a table: AllMatches drives Exec and
 * then ExecNext until no match is left, and one test compares its result with the row. The other
 * tests call the matcher directly for what the table does not show: group numbers out of range,
 * groups past the reporting limit, and calls before the first match or after the last.
 */
#include "match/RowMatcher.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;

// One match: the whole match, then each group.
using Groups = QStringList;

const QString kHigh = QChar(0xD800);
const QString kLow = QChar(0xDC00);

// An empty `matches` means that the pattern must not match at all, which is not the same as one
// match of empty text.
struct RuleCase {
    const char* rule;
    QString pattern;
    QString page;
    std::vector<Groups> matches;
};

std::vector<Groups> AllMatches(const QString& pattern, const QString& page) {
    RowMatcher matcher(pattern);
    std::vector<Groups> matches;
    // Group 0 is the whole match, so a pattern with two groups gives three strings for each match.
    for (bool found = matcher.Exec(page); found; found = matcher.ExecNext()) {
        Groups groups;
        for (int group = 0; group <= matcher.GroupCount(); ++group) {
            groups << matcher.Match(group).toString();
        }
        matches.push_back(groups);
    }
    return matches;
}

// `form` with %1 replaced by 1, 2, ... `times`, joined together.
QString Numbered(const QString& form, int times) {
    QString out;
    for (int i = 1; i <= times; ++i) {
        // arg replaces every %1 in the form, so "<%1>g%1" with i = 2 gives "<2>g2".
        out += form.arg(i);
    }
    return out;
}

// "<1>(.*?)<2>(.*?)...<14>(.*?)<15>" over "x<1>g1<2>g2...<14>g14<15>".
RuleCase FourteenGroups() {
    RuleCase c{"fourteen groups, numbered by their opening parentheses",
               Numbered(u"<%1>(.*?)"_s, 14) + u"<15>"_s,
               u"x"_s + Numbered(u"<%1>g%1"_s, 14) + u"<15>"_s,
               {}};
    // The match starts at "<1>", so the whole match is the page without its leading x.
    Groups groups{c.page.mid(1)};
    for (int i = 1; i <= 14; ++i) {
        groups << u"g%1"_s.arg(i);
    }
    c.matches.push_back(groups);
    return c;
}

// Built during static initialisation from kHigh and kLow, which therefore have to be defined above
// it. In the rows on folding, [ (0x5B) and { (0x7B), like @ (0x40) and ` (0x60), differ only in
// bit 0x20, which also separates the two cases of an ASCII letter. Folding by that bit without
// checking for a letter would let "[(.*?)@" match "{x@".
const std::vector<RuleCase> kRuleCases = {
    {"ASCII letters match either case",
     u"<Span CLASS=\"(.*?)\">"_s,
     u"<sPAN class=\"Biaoti\">"_s,
     {{u"<sPAN class=\"Biaoti\">"_s, u"Biaoti"_s}}},
    {"a full-width letter matches only itself",
     u"\uFF21"_s,
     u"A a \uFF41 \uFF21"_s,
     {{u"\uFF21"_s}}},
    {"KELVIN SIGN and long s do not fold",
     u"k\u212As\u017F"_s,
     u"K\u212AS\u017F kks\u017F"_s,
     {{u"K\u212AS\u017F"_s}}},
    {"only letters fold: [ and { differ by the case bit", u"[(.*?)@"_s, u"{x@ [x`"_s, {}},
    {"only letters fold: @ and ` differ by the case bit",
     u"[(.*?)@"_s,
     u"[x` [x@"_s,
     {{u"[x` [x@"_s, u"x` [x"_s}}},
    {"Chinese text and digits match only themselves",
     u"序列号1"_s,
     u"序列號1 序列号1"_s,
     {{u"序列号1"_s}}},
    {"blanks are literal", u"a b"_s, u"ab a  b a b"_s, {{u"a b"_s}}},
    {"a lone surrogate is a unit like any other",
     kHigh + u"x"_s,
     u"x"_s + kLow + u"x"_s + kHigh + u"X"_s,
     {{kHigh + u"X"_s}}},
    {"a group runs over CR and LF",
     u"<td>(.*?)</td>"_s,
     u"<td>\r\n  1\r\n</td>"_s,
     {{u"<td>\r\n  1\r\n</td>"_s, u"\r\n  1\r\n"_s}}},
    {"the leftmost start wins over a shorter match",
     u"a(.*?)c"_s,
     u"xabac"_s,
     {{u"abac"_s, u"ba"_s}}},
    {"the first group is shortest, then the second",
     u"a(.*?)b(.*?)c"_s,
     u"a1b2b3c"_s,
     {{u"a1b2b3c"_s, u"1"_s, u"2b3"_s}}},
    {"adjacent groups: the first takes nothing",
     u"<(.*?)(.*?)>"_s,
     u"<ab>"_s,
     {{u"<ab>"_s, u""_s, u"ab"_s}}},
    {"a trailing group stays empty", u"<(.*?)"_s, u"<a<"_s, {{u"<"_s, u""_s}, {u"<"_s, u""_s}}},
    {"a group lengthens when the rest cannot be met",
     u"<(.*?)>x"_s,
     u"<a>b>x"_s,
     {{u"<a>b>x"_s, u"a>b"_s}}},
    {"matches never overlap", u"aba"_s, u"ababa"_s, {{u"aba"_s}}},
    {"the next match starts right after the previous one",
     u"<(.*?)>"_s,
     u"<a><b>"_s,
     {{u"<a>"_s, u"a"_s}, {u"<b>"_s, u"b"_s}}},
    {"an empty pattern matches empty text at every position",
     u""_s,
     u"ab"_s,
     {{u""_s}, {u""_s}, {u""_s}}},
    {"after an empty match the search moves one further",
     u"(.*?)b"_s,
     u"bb"_s,
     {{u"b"_s, u""_s}, {u"b"_s, u""_s}}},
    {"the page ends at its first U+0000",
     u"a(.*?)c"_s,
     QStringView(u"abc ab\0c", 8).toString(),
     {{u"abc"_s, u"b"_s}}},
    {"nothing after U+0000 is found", u"c"_s, QStringView(u"\0c", 2).toString(), {}},
    {"an empty page has one empty match for an empty pattern", u"(.*?)"_s, u""_s, {{u""_s, u""_s}}},
    FourteenGroups(),
};

TEST(RowMatcherRules, EachRuleOnItsOwnPage) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.rule);
        // EXPECT lets the remaining rows run after a mismatch, and the trace names the rule that
        // broke.
        EXPECT_EQ(AllMatches(c.pattern, c.page), c.matches);
    }
}

TEST(RowMatcherRules, GroupsOutsideThePatternAreEmpty) {
    RowMatcher matcher(u"a(.*?)c");
    ASSERT_TRUE(matcher.Exec(u"abc"));
    EXPECT_EQ(matcher.GroupCount(), 1);
    EXPECT_EQ(matcher.Match(1), u"b");
    // Below zero, just past this pattern's single group, at the highest number that can be
    // reported, one past that, and far beyond.
    for (int group : {-1, 2, 14, 15, 1000}) {
        EXPECT_TRUE(matcher.Match(group).isEmpty()) << group;
    }
}

TEST(RowMatcherRules, GroupsPastTheFourteenthMatchButAreNotReported) {
    // Sixteen groups: fifteen that end at the literals 1 to 15, and one more that ends at the `!`.
    const QString pattern = Numbered(u"(.*?)%1"_s, 15) + u"(.*?)!"_s;
    RowMatcher matcher(pattern);
    const QString page = u"a1b2c3d4e5f6g7h8i9j10k11l12m13n14o15p!"_s;
    ASSERT_TRUE(matcher.Exec(page));
    EXPECT_EQ(matcher.GroupCount(), RowMatcher::kMaxGroups);
    // The whole match reaches the `!`, so groups 15 and 16 took their "o" and "p" even though
    // group 15 reads back as empty.
    EXPECT_EQ(matcher.Match(0), page);
    EXPECT_EQ(matcher.Match(14), u"n");
    EXPECT_TRUE(matcher.Match(15).isEmpty());
}

TEST(RowMatcherRules, NothingMatchesBeforeExecOrAfterTheLastMatch) {
    RowMatcher matcher(u"a");
    EXPECT_FALSE(matcher.ExecNext());
    EXPECT_TRUE(matcher.Match(0).isEmpty());
    ASSERT_TRUE(matcher.Exec(u"a"));
    EXPECT_FALSE(matcher.ExecNext());
    // A second call after the end must still find nothing: a finished matcher does not wrap round
    // to the first match.
    EXPECT_FALSE(matcher.ExecNext());
    EXPECT_TRUE(matcher.Match(0).isEmpty());
    EXPECT_TRUE(matcher.Exec(u"ba")) << "Exec starts over";
    EXPECT_EQ(matcher.Match(0), u"a");
}

} // namespace
} // namespace xjt
