#include "RowMatcher.h"

#include <algorithm>
#include <vector>

// A pattern is literal text L0, then group 1, L1, group 2, ... Lk, where every group is "(.*?)".
// Because a group takes anything, the shortest-first groups at a start are found by taking each
// literal at its earliest occurrence after the one before. And because a later start can only
// push every literal further right, once a literal after L0 is missing no later start can match.
// So a match costs one forward search per literal and the whole scan reads the page once.
//
// The page ends at its first U+0000, but the search runs over all of it and checks a match
// afterwards: a match that runs past the first U+0000 is the earliest-ending one at the leftmost
// start, so no match at all fits before it. That check reads text the search has just read.

namespace xjt {

namespace {

constexpr QStringView kGroup = u"(.*?)";

} // namespace

RowPattern::RowPattern(QStringView pattern) {
    std::vector<QStringView> pieces;
    for (qsizetype at = 0;;) {
        const qsizetype group = pattern.indexOf(kGroup, at);
        pieces.push_back(pattern.mid(at, group < 0 ? -1 : group - at));
        if (group < 0) {
            break;
        }
        at = group + kGroup.size();
    }
    // Groups past the fourteenth still match lazily; they are just not reported.
    groups_ = static_cast<int>(std::min<std::size_t>(pieces.size() - 1, RowMatcher::kMaxGroups));

    literalCount_ = static_cast<int>(pieces.size());
    literals_.Reserve(literalCount_, pattern.size());
    for (QStringView piece : pieces) {
        literals_.Add(piece);
    }
}

RowMatcher::RowMatcher(const RowPattern& pattern)
    : pattern_(&pattern)
    , starts_(static_cast<std::size_t>(pattern.literalCount_))
    , ends_(static_cast<std::size_t>(pattern.literalCount_)) {}

RowMatcher::RowMatcher(QStringView pattern)
    : own_(std::make_unique<const RowPattern>(pattern))
    , pattern_(own_.get())
    , starts_(static_cast<std::size_t>(own_->literalCount_))
    , ends_(static_cast<std::size_t>(own_->literalCount_)) {}

bool RowMatcher::Exec(QStringView page) {
    page_ = page;
    nulFree_ = NulFreePrefix();
    exhausted_ = false;
    return FindFrom(0);
}

bool RowMatcher::ExecNext() {
    return matched_ && FindFrom(next_);
}

QStringView RowMatcher::Match(int group) const {
    if (!matched_ || group < 0 || group > pattern_->groups_) {
        return {};
    }
    // Group g lies between the end of literal g - 1 and the start of literal g.
    const qsizetype start = group == 0 ? starts_[0] : ends_[group - 1];
    const qsizetype end = group == 0 ? ends_.back() : starts_[group];
    return page_.mid(start, end - start);
}

int RowMatcher::GroupCount() const {
    return pattern_->groups_;
}

// The leftmost start is where the first literal occurs; every later literal is taken at its
// earliest occurrence after the one before, each group holding what lies between.
bool RowMatcher::FindFrom(qsizetype from) {
    matched_ = false;
    if (exhausted_) {
        return false;
    }
    if (!pattern_->literals_.FindInOrder(page_, from, nulFree_, starts_.data(), ends_.data())) {
        exhausted_ = true;
        return false;
    }
    const qsizetype start = starts_.front();
    const qsizetype end = ends_.back();
    next_ = end > start ? end : end + 1;
    matched_ = true;
    return true;
}

} // namespace xjt
