#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace xjt {

// Reads HTML pages with patterns made of literal text and lazy "(.*?)" groups.
//
// An ASCII letter of the pattern matches either case; every other character only itself. "." in
// a group matches anything, line breaks included. At the leftmost start the first group is the
// shortest, then the second, and so on; matches never overlap; the page ends at its first U+0000.
// Time is linear in the page for every pattern: no page can make it backtrack.
class RowMatcher {
public:
    static constexpr int kMaxGroups = 14;

    explicit RowMatcher(QStringView pattern);

    // Finds the first match in `page`, which must outlive every later call.
    bool Exec(QStringView page);
    // Finds the next match after the previous one.
    bool ExecNext();
    // Group 0 is the whole match; groups 1..14 the lazy groups. Anything else is empty.
    QStringView Match(int group) const;
    int GroupCount() const;

private:
    // A run of literal text between two groups, kept case-folded in units_.
    struct Literal {
        qsizetype offset = 0; // into units_, cases_ and skips_
        qsizetype size = 0;
        // The two rarest units, checked first when scanning for a candidate start.
        qsizetype anchor1 = 0;
        qsizetype anchor2 = 0;
    };

    Literal AddLiteral(QStringView text);
    bool FindFrom(qsizetype from);
    qsizetype Find(const Literal& literal, qsizetype from);
    qsizetype Search(const Literal& literal, qsizetype from);
    qsizetype SearchSteadily(const Literal& literal, qsizetype from) const;
    bool LiteralAt(const Literal& literal, qsizetype at) const;
    bool NoNulBefore(qsizetype end);

    std::vector<char16_t> units_;   // folded literals, one after another
    std::vector<char16_t> cases_;   // 0x20 where a unit is a letter: OR-ing it in folds the page
    std::vector<qsizetype> skips_;  // Knuth-Morris-Pratt failure links, one per unit
    std::vector<Literal> literals_; // one more than there are groups
    int groups_ = 0;

    QStringView page_;
    qsizetype checked_ = 0; // page_[0, checked_) is known to hold no U+0000
    bool exhausted_ = true; // no match can follow
    bool matched_ = false;
    qsizetype next_ = 0;
    std::array<qsizetype, 2 * (kMaxGroups + 1)> bounds_{};
};

} // namespace xjt
