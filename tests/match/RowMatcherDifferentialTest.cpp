#include "MatcherRun.h"
#include "ReferenceMatcher.h"
#include "match/LiteralSearch.h"

#include <QString>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace xjt::reference {
namespace {

using namespace Qt::Literals::StringLiterals;

// Units chosen to catch wrong folding, wrong line handling and wrong page ends: ASCII letters in
// both cases, letters that fold only under Unicode rules, a Chinese character, markup, CR, LF,
// both halves of a surrogate pair on their own, and U+0000.
constexpr char16_t kUnits[] = {u'a',
                               u'A',
                               u'k',
                               u'K',
                               u's',
                               u'[',
                               u'{',
                               u'\uFF21',
                               u'\uFF41',
                               u'\u212A',
                               u'\u017F',
                               u'中',
                               u'<',
                               u'>',
                               u'.',
                               u'(',
                               u' ',
                               u'\r',
                               u'\n',
                               char16_t{0xD800},
                               char16_t{0xDC00},
                               u'@',
                               u'`',
                               u'\0'};

class CaseMaker {
public:
    explicit CaseMaker(unsigned seed)
        : random_(seed) {}

    // Each case draws from a few units so that literals actually turn up in the page.
    void NewCase() {
        alphabet_.clear();
        const int size = Between(1, 4);
        for (int i = 0; i < size; ++i) {
            alphabet_ += Pick();
        }
        if (Between(0, 7) == 0) {
            alphabet_ += u'\0';
        }
    }

    QString Text(int maxSize) {
        QString text;
        for (int i = Between(0, maxSize); i > 0; --i) {
            text += alphabet_[Between(0, static_cast<int>(alphabet_.size()) - 1)];
        }
        return text;
    }

    QString Pattern(int maxGroups, int maxLiteral) {
        QString pattern = Text(maxLiteral);
        for (int groups = Between(0, maxGroups); groups > 0; --groups) {
            pattern += u"(.*?)";
            pattern += Text(maxLiteral);
        }
        return pattern;
    }

    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

private:
    QChar Pick() {
        // U+0000 in a pattern is rare: it can never be matched.
        return QChar(kUnits[Between(0, static_cast<int>(std::size(kUnits)) - 2)]);
    }

    std::mt19937 random_;
    QString alphabet_;
};

QString Show(const QString& text) {
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out +=
            u >= 0x20 && u < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(u, 4, 16, QChar(u'0'));
    }
    return out;
}

void ExpectSameMatches(const QString& pattern, const QString& page, int& matchCount) {
    const auto expected = ReferenceMatcher(pattern).AllMatches(page);
    const auto actual = RunRowMatcher(pattern, page);
    matchCount += static_cast<int>(expected.size());
    ASSERT_EQ(actual, expected) << "pattern \"" << Show(pattern).toStdString() << "\" page \""
                                << Show(page).toStdString() << '"';
}

// Every search path must find the same rows: each case runs once per path, forced.
class RowMatcherDifferential : public ::testing::TestWithParam<SearchPath> {
protected:
    void SetUp() override {
        if (!SearchPathAvailable(GetParam())) {
            GTEST_SKIP() << "this processor has no " << SearchPathName(GetParam()) << " path";
        }
        ForceSearchPath(GetParam());
    }
    void TearDown() override { ForceSearchPath(widest_); }

private:
    SearchPath widest_ = ActiveSearchPath();
};

INSTANTIATE_TEST_SUITE_P(EveryPath, RowMatcherDifferential,
                         ::testing::Values(SearchPath::Portable, SearchPath::Sse2,
                                           SearchPath::Avx2),
                         [](const auto& info) { return std::string(SearchPathName(info.param)); });

TEST_P(RowMatcherDifferential, AgreesWithTheRulesOnSmallPages) {
    CaseMaker maker(20261215);
    int matches = 0;
    constexpr int kCases = 300000;
    for (int i = 0; i < kCases; ++i) {
        maker.NewCase();
        const QString pattern = maker.Pattern(4, 3);
        const QString page = maker.Text(14);
        ExpectSameMatches(pattern, page, matches);
        if (HasFatalFailure()) {
            return;
        }
    }
    RecordProperty("matches", matches);
    EXPECT_GT(matches, kCases) << "the generator should make pages that match";
}

// Long literals over pages full of near misses make the candidate checks give up and the search
// go on with its failure links.
TEST_P(RowMatcherDifferential, AgreesOnLongPagesFullOfNearMisses) {
    CaseMaker maker(7);
    int matches = 0;
    for (int i = 0; i < 60; ++i) {
        maker.NewCase();
        const QString word = maker.Text(12);
        const QString miss = word.isEmpty() ? word : word.chopped(1) + maker.Text(1);
        QString page;
        while (page.size() < 20000) {
            page += maker.Between(0, 30) == 0 ? word : miss;
            if (maker.Between(0, 3) == 0) {
                page += maker.Text(3);
            }
        }
        QString pattern = miss + word;
        if (maker.Between(0, 1) == 0) {
            pattern += u"(.*?)"_s + word;
        }
        ExpectSameMatches(pattern, page, matches);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(matches, 0);
}

// Mostly one letter in either case: nearly every position is a candidate, so the search keeps
// switching from candidate checks to its failure links, right next to real occurrences.
TEST_P(RowMatcherDifferential, AgreesOnPagesWhereEveryPositionIsACandidate) {
    std::mt19937 random(11);
    auto text = [&](int size, int bEvery) {
        QString out;
        for (int i = 0; i < size; ++i) {
            const int roll = std::uniform_int_distribution(0, 2 * bEvery - 1)(random);
            out += roll == 0 ? u'b' : roll < bEvery ? u'a' : u'A';
        }
        return out;
    };
    int matches = 0;
    for (int i = 0; i < 300; ++i) {
        const QString pattern = text(std::uniform_int_distribution(2, 24)(random), 40);
        ExpectSameMatches(pattern, text(3000, 8), matches);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(matches, 300);
}

// Quiet stretches are skipped a block of 32 or 64 units at a time from aligned loads, watching for
// U+0000 on the way: put the one row, and the page's end, at every offset within a block. The
// stretches are plain, or strewn with the rarer unit of each literal ("d") without the other.
TEST_P(RowMatcherDifferential, FindsRowsAndPageEndsAtEveryOffsetOfABlock) {
    int matches = 0;
    for (const QString& filler : {u"x"_s, u"xxxxxxd"_s}) {
        for (qsizetype at = 1000; at < 1080; ++at) {
            QString page = filler.repeated(2000 / filler.size());
            page.replace(at, 6, u"<tD>ok"_s);
            for (qsizetype end : {at - 40, at - 1, at, at + 3, at + 5, at + 6, at + 300}) {
                QString ended = page;
                ended[end] = u'\0';
                ExpectSameMatches(u"<td>(.*?)k"_s, ended, matches);
                ExpectSameMatches(u"D>O"_s, ended, matches);
            }
            ExpectSameMatches(u"<td>(.*?)k"_s, page, matches);
            ExpectSameMatches(u"D>O"_s, page, matches);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(matches, 640);
}

// The first occurrence at or after `from` by the rules: ASCII letters in either case, every other
// unit only itself, and U+0000 a unit like any other.
qsizetype FirstOccurrence(QStringView literal, QStringView page, qsizetype from) {
    auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u | 0x20) : u;
    };
    for (qsizetype at = from; at + literal.size() <= page.size(); ++at) {
        qsizetype i = 0;
        while (i < literal.size() && fold(page[at + i]) == fold(literal[i]))
            ++i;
        if (i == literal.size())
            return at;
    }
    return -1;
}

// One literal on its own, as the device reader finds its notices: on small pages of few units,
// and on long ones with the literal (Chinese text whose first two characters also stand
// together elsewhere) at every offset of a block, before or after a U+0000.
TEST_P(RowMatcherDifferential, FindsOneLiteralWhereverItIsAndWhateverComesBefore) {
    CaseMaker maker(35);
    int found = 0;
    for (int i = 0; i < 100000; ++i) {
        maker.NewCase();
        QString literal = maker.Text(4);
        if (literal.isEmpty())
            literal = u"a"_s;
        LiteralSearch search;
        search.Reserve(1, literal.size());
        search.Add(literal);
        const QString page = maker.Text(40);
        const auto from = static_cast<qsizetype>(maker.Between(0, 3));
        const qsizetype expected = FirstOccurrence(literal, page, from);
        found += expected >= 0;
        ASSERT_EQ(search.Find(0, page, from), expected)
            << "literal \"" << Show(literal).toStdString() << "\" page \""
            << Show(page).toStdString() << "\" from " << from;
    }
    EXPECT_GT(found, 10000);

    const QString marker = u"苹果官网查询系统维护中"_s;
    LiteralSearch search;
    search.Reserve(1, marker.size());
    search.Add(marker);
    for (qsizetype at = 3000; at < 3080; ++at) {
        QString page = u"<a>苹果手机维修</a>"_s.repeated(400);
        page.replace(at, marker.size(), marker);
        page[at / 2] = u'\0';
        ASSERT_EQ(search.Find(0, page), FirstOccurrence(marker, page, 0)) << at;
        ASSERT_EQ(search.Find(0, page, at + 1), -1) << at;
    }
}

} // namespace
} // namespace xjt::reference
