#pragma once

#include "LiteralSearch.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace xjt {

// A pattern made ready for matching, once: its literals and their search tables. It never
// changes afterwards, so one can serve every page and every thread; a reader keeps each of its
// fixed patterns as one.
class RowPattern {
public:
    explicit RowPattern(QStringView pattern);
    RowPattern(const RowPattern&) = delete; // the search tables point into themselves
    RowPattern& operator=(const RowPattern&) = delete;

private:
    friend class RowMatcher;

    LiteralSearch literals_; // the text between the groups, one more than there are groups
    int literalCount_ = 0;
    int groups_ = 0;
};

// Reads HTML pages with patterns made of literal text and lazy "(.*?)" groups.
//
// An ASCII letter of the pattern matches either case; every other character only itself. "." in
// a group matches anything, line breaks included. At the leftmost start the first group is the
// shortest, then the second, and so on; matches never overlap; the page ends at its first U+0000.
// Time is linear in the page for every pattern: no page can make it backtrack.
class RowMatcher {
public:
    static constexpr int kMaxGroups = 14;

    // Matches with `pattern`, which must outlive the matcher.
    explicit RowMatcher(const RowPattern& pattern);
    // Matches with a pattern of its own, made ready here.
    explicit RowMatcher(QStringView pattern);

    // Finds the first match in `page`, which must outlive every later call.
    bool Exec(QStringView page);
    // Finds the next match after the previous one.
    bool ExecNext();
    // Group 0 is the whole match; groups 1..14 the lazy groups. Anything else is empty.
    QStringView Match(int group) const;
    int GroupCount() const;

private:
    bool FindFrom(qsizetype from);

    std::unique_ptr<const RowPattern> own_;
    const RowPattern* pattern_;

    QStringView page_;
    NulFreePrefix nulFree_;
    bool exhausted_ = true; // no match can follow
    bool matched_ = false;
    qsizetype next_ = 0;
    std::vector<qsizetype> starts_; // where each literal of the last match starts
    std::vector<qsizetype> ends_;   // and ends
};

} // namespace xjt
