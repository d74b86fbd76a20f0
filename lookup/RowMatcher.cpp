#include "lookup/RowMatcher.h"

#include <algorithm>
#include <bit>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A pattern is literal text L0, then group 1, L1, group 2, ... Lk, where every group is "(.*?)".
// Because a group takes anything, the shortest-first groups at a start are found by taking each
// literal at its earliest occurrence after the one before. And because a later start can only
// push every literal further right, once a literal after L0 is missing no later start can match.
// So a match costs one forward search per literal and the whole scan reads the page once.

namespace xjt {

namespace {

constexpr QStringView kGroup = u"(.*?)";
constexpr qsizetype kNotFound = -1;
// The page is checked for U+0000 a slice at a time, just ahead of the search, while it is hot.
constexpr qsizetype kCleanSlice = 8192;

bool IsAsciiLetter(char16_t c) {
    return static_cast<char16_t>((c | 0x20) - u'a') < 26;
}

char16_t Fold(char16_t c) {
    return static_cast<unsigned>(c - u'A') < 26u ? static_cast<char16_t>(c | 0x20) : c;
}

// How rarely a folded unit turns up in a Chinese HTML page; rare units make good anchors.
int Rarity(char16_t c) {
    if (c >= 0x80) {
        return 200;
    }
    static constexpr std::string_view kCommonFirst =
        " \n\r\t<>\"=/etaoinsrhldcupmf.:-g#wy;b0&12v_3k,54897'x6!j(){}[]qz%|@?*+$~^`\\";
    const auto at = kCommonFirst.find(static_cast<char>(c));
    return at == std::string_view::npos ? 150 : static_cast<int>(at);
}

} // namespace

RowMatcher::RowMatcher(QStringView pattern) {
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
    groups_ = static_cast<int>(std::min<std::size_t>(pieces.size() - 1, kMaxGroups));

    literals_.reserve(pieces.size());
    units_.reserve(pattern.size());
    skips_.reserve(pattern.size());
    for (QStringView piece : pieces) {
        Literal literal;
        literal.offset = static_cast<qsizetype>(units_.size());
        literal.size = piece.size();
        for (QChar c : piece) {
            units_.push_back(Fold(c.unicode()));
        }
        const char16_t* units = units_.data() + literal.offset;
        // Failure links: skips_[i] is the length of the longest proper border of units[0..i].
        for (qsizetype i = 0, border = 0; i < literal.size; ++i) {
            while (i > 0 && border > 0 && units[i] != units[border]) {
                border = skips_[literal.offset + border - 1];
            }
            if (i > 0 && units[i] == units[border]) {
                ++border;
            }
            skips_.push_back(border);
        }
        // Anchor on the two rarest units, preferring two different ones.
        for (qsizetype i = 0; i < literal.size; ++i) {
            if (Rarity(units[i]) > Rarity(units[literal.anchor1])) {
                literal.anchor1 = i;
            }
        }
        literal.anchor2 = literal.anchor1;
        int best = -1;
        for (qsizetype i = 0; i < literal.size; ++i) {
            const int score = Rarity(units[i]) + (units[i] != units[literal.anchor1] ? 1000 : 0);
            if (i != literal.anchor1 && score > best) {
                best = score;
                literal.anchor2 = i;
            }
        }
        literals_.push_back(literal);
    }
}

bool RowMatcher::Exec(QStringView page) {
    page_ = page;
    clean_ = 0;
    cleanToEnd_ = page.isEmpty();
    exhausted_ = false;
    return FindFrom(0);
}

bool RowMatcher::ExecNext() {
    return matched_ && FindFrom(next_);
}

QStringView RowMatcher::Match(int group) const {
    if (!matched_ || group < 0 || group > groups_) {
        return {};
    }
    const qsizetype start = bounds_[2 * group];
    return page_.mid(start, bounds_[2 * group + 1] - start);
}

int RowMatcher::GroupCount() const {
    return groups_;
}

bool RowMatcher::FindFrom(qsizetype from) {
    matched_ = false;
    if (exhausted_) {
        return false;
    }
    const qsizetype start = Find(literals_.front(), from);
    if (start == kNotFound) {
        exhausted_ = true;
        return false;
    }
    qsizetype end = start + literals_.front().size;
    for (std::size_t i = 1; i < literals_.size(); ++i) {
        const qsizetype at = Find(literals_[i], end);
        if (at == kNotFound) {
            exhausted_ = true;
            return false;
        }
        if (i <= kMaxGroups) {
            bounds_[2 * i] = end;
            bounds_[2 * i + 1] = at;
        }
        end = at + literals_[i].size;
    }
    bounds_[0] = start;
    bounds_[1] = end;
    next_ = end > start ? end : end + 1;
    matched_ = true;
    return true;
}

// The first occurrence of `literal` at or after `from` that ends before the page does.
qsizetype RowMatcher::Find(const Literal& literal, qsizetype from) {
    for (;;) {
        if (clean_ - from >= literal.size) {
            if (literal.size == 0) {
                return from;
            }
            const qsizetype at = FindBefore(literal, from, clean_);
            if (at != kNotFound) {
                return at;
            }
            from = clean_ - literal.size + 1;
        }
        if (cleanToEnd_) {
            return kNotFound;
        }
        ExtendClean(2 * literal.size);
    }
}

void RowMatcher::ExtendClean(qsizetype atLeast) {
    const char16_t* text = page_.utf16();
    const qsizetype stop = std::min(page_.size(), clean_ + std::max(kCleanSlice, atLeast));
    qsizetype at = clean_;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; at + 32 <= stop; at += 32) {
        const auto* block = reinterpret_cast<const __m128i*>(text + at);
        const __m128i a = _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(block), zero),
                                       _mm_cmpeq_epi16(_mm_loadu_si128(block + 1), zero));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(block + 2), zero),
                                       _mm_cmpeq_epi16(_mm_loadu_si128(block + 3), zero));
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) {
            break;
        }
    }
#endif
    for (; at < stop && text[at] != 0; ++at) {
    }
    clean_ = at;
    cleanToEnd_ = at == page_.size() || text[at] == 0;
}

// The first occurrence that starts at or after `from` and ends at or before `limit`. Candidates
// come from the two anchors; if checking near-misses costs more than reading the page, the rest
// of the slice is searched with the failure links, which never look back.
qsizetype RowMatcher::FindBefore(const Literal& literal, qsizetype from, qsizetype limit) const {
    const char16_t* text = page_.utf16();
    const char16_t* units = units_.data() + literal.offset;
    const char16_t first = units[literal.anchor1];
    const char16_t second = units[literal.anchor2];
    const char16_t firstCase = IsAsciiLetter(first) ? 0x20 : 0;
    const char16_t secondCase = IsAsciiLetter(second) ? 0x20 : 0;
    const qsizetype last = limit - literal.size;
    qsizetype budget = 64 + 8 * literal.size;
    qsizetype at = from;

    auto tryCandidate = [&](qsizetype candidate) {
        budget -= literal.size;
        return LiteralAt(literal, candidate);
    };

#ifdef __SSE2__
    const __m128i firstWant = _mm_set1_epi16(static_cast<short>(first));
    const __m128i firstMask = _mm_set1_epi16(static_cast<short>(firstCase));
    const __m128i secondWant = _mm_set1_epi16(static_cast<short>(second));
    const __m128i secondMask = _mm_set1_epi16(static_cast<short>(secondCase));
    const char16_t* firstAt = text + literal.anchor1;
    const char16_t* secondAt = text + literal.anchor2;
    for (; at + 8 <= last + 1; at += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstAt + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(secondAt + at));
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(a, firstMask), firstWant),
                          _mm_cmpeq_epi16(_mm_or_si128(b, secondMask), secondWant));
        // Two mask bits per unit; keep one of each pair.
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(hits)) & 0x5555u;
        while (candidates != 0) {
            const qsizetype candidate = at + std::countr_zero(candidates) / 2;
            if (tryCandidate(candidate)) {
                return candidate;
            }
            if (budget < 0) {
                return FindSteadily(literal, candidate + 1, limit);
            }
            candidates &= candidates - 1;
        }
        budget += 8;
    }
#endif
    for (; at <= last; ++at) {
        if ((text[at + literal.anchor1] | firstCase) == first &&
            (text[at + literal.anchor2] | secondCase) == second) {
            if (tryCandidate(at)) {
                return at;
            }
            if (budget < 0) {
                return FindSteadily(literal, at + 1, limit);
            }
        }
        ++budget;
    }
    return kNotFound;
}

bool RowMatcher::LiteralAt(const Literal& literal, qsizetype at) const {
    const char16_t* text = page_.utf16() + at;
    const char16_t* units = units_.data() + literal.offset;
    for (qsizetype i = 0; i < literal.size; ++i) {
        if (Fold(text[i]) != units[i]) {
            return false;
        }
    }
    return true;
}

// Knuth-Morris-Pratt over the folded page: each unit is read once, whatever the page holds.
qsizetype RowMatcher::FindSteadily(const Literal& literal, qsizetype from, qsizetype limit) const {
    const char16_t* text = page_.utf16();
    const char16_t* units = units_.data() + literal.offset;
    const qsizetype* skips = skips_.data() + literal.offset;
    qsizetype matched = 0;
    for (qsizetype at = from; at < limit; ++at) {
        const char16_t c = Fold(text[at]);
        while (matched > 0 && units[matched] != c) {
            matched = skips[matched - 1];
        }
        if (units[matched] == c && ++matched == literal.size) {
            return at - literal.size + 1;
        }
    }
    return kNotFound;
}

} // namespace xjt
