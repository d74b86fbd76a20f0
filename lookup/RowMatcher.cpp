#include "lookup/RowMatcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
constexpr qsizetype kNotFound = -1;
// Literals are stored in blocks of one vector; padding units match any unit of the page.
constexpr qsizetype kBlock = 8;
constexpr char16_t kAnyUnit = 0xFFFF;

#ifdef __SSE2__
__m128i Load(const char16_t* units) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

__m128i LoadAligned(const char16_t* units) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(units));
}

// Through a 32-bit value: a 16-bit broadcast may go through memory and stall.
__m128i Broadcast(char16_t unit) {
    return _mm_set1_epi32(static_cast<int>(unit * 0x10001u));
}
#endif

#ifdef __SSE2__
// From `at` (with anchors + at aligned), the start of the first block of 32 candidate starts
// whose first-anchor units hold a hit or a U+0000; a start past the last whole block if none.
// Kept free of calls so that everything stays in registers.
template <bool kFolds>
qsizetype SkipQuietBlocks(const char16_t* anchors, qsizetype at, qsizetype stop, char16_t want) {
    const __m128i wanted = Broadcast(want);
    const __m128i cases = Broadcast(kFolds ? 0x20 : 0);
    const __m128i zero = _mm_setzero_si128();
    auto hits = [&](__m128i units) {
        __m128i seen = units;
        if constexpr (kFolds) {
            seen = _mm_or_si128(units, cases);
        }
        return _mm_or_si128(_mm_cmpeq_epi16(seen, wanted), _mm_cmpeq_epi16(units, zero));
    };
    for (; at + 32 <= stop; at += 32) {
        const char16_t* block = anchors + at;
        const __m128i a = _mm_or_si128(hits(LoadAligned(block)), hits(LoadAligned(block + 8)));
        const __m128i b =
            _mm_or_si128(hits(LoadAligned(block + 16)), hits(LoadAligned(block + 24)));
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) {
            break;
        }
    }
    return at;
}

bool HasNul(const char16_t* units, qsizetype size) {
    return std::find(units, units + size, u'\0') != units + size;
}
#endif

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
    const auto stored = static_cast<std::size_t>(pattern.size()) + kBlock * pieces.size();
    units_.reserve(stored);
    cases_.reserve(stored);
    skips_.reserve(stored);
    for (QStringView piece : pieces) {
        literals_.push_back(AddLiteral(piece));
    }
}

// Stores a literal folded, padded to whole blocks of kBlock units that match anything, with
// its failure links and its two anchors.
RowMatcher::Literal RowMatcher::AddLiteral(QStringView text) {
    Literal literal;
    literal.offset = static_cast<qsizetype>(units_.size());
    literal.size = text.size();
    for (QChar c : text) {
        const char16_t folded = Fold(c.unicode());
        units_.push_back(folded);
        cases_.push_back(IsAsciiLetter(folded) ? 0x20 : 0);
    }
    const qsizetype padded = (literal.size + kBlock - 1) / kBlock * kBlock;
    units_.resize(static_cast<std::size_t>(literal.offset + padded), kAnyUnit);
    cases_.resize(units_.size(), kAnyUnit);

    const char16_t* units = units_.data() + literal.offset;
    // skips_[i] is the length of the longest proper border of units[0..i].
    skips_.resize(units_.size());
    qsizetype* skips = skips_.data() + literal.offset;
    for (qsizetype i = 1, border = 0; i < literal.size; ++i) {
        while (border > 0 && units[i] != units[border]) {
            border = skips[border - 1];
        }
        if (units[i] == units[border]) {
            ++border;
        }
        skips[i] = border;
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
    return literal;
}

bool RowMatcher::Exec(QStringView page) {
    page_ = page;
    checked_ = 0;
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
    if (!NoNulBefore(end)) {
        exhausted_ = true;
        return false;
    }
    bounds_[0] = start;
    bounds_[1] = end;
    next_ = end > start ? end : end + 1;
    matched_ = true;
    return true;
}

qsizetype RowMatcher::Find(const Literal& literal, qsizetype from) {
    if (page_.size() - from < literal.size) {
        return kNotFound;
    }
    return literal.size == 0 ? from : Search(literal, from);
}

bool RowMatcher::NoNulBefore(qsizetype end) {
    if (end <= checked_) {
        return true;
    }
    const char16_t* text = page_.utf16();
#ifdef __SSE2__
    if (end >= kBlock) {
        const __m128i zero = _mm_setzero_si128();
        __m128i nul = _mm_cmpeq_epi16(Load(text + end - kBlock), zero);
        for (qsizetype at = checked_; at + kBlock < end; at += kBlock) {
            nul = _mm_or_si128(nul, _mm_cmpeq_epi16(Load(text + at), zero));
        }
        if (_mm_movemask_epi8(nul) != 0) {
            return false;
        }
        checked_ = end;
        return true;
    }
#endif
    for (qsizetype at = checked_; at < end; ++at) {
        if (text[at] == 0) {
            return false;
        }
    }
    checked_ = end;
    return true;
}

// Inline: a call would make the search keep its vectors in memory.
inline bool RowMatcher::LiteralAt(const Literal& literal, qsizetype at) const {
    const char16_t* text = page_.utf16() + at;
    const char16_t* units = units_.data() + literal.offset;
    const char16_t* cases = cases_.data() + literal.offset;
#ifdef __SSE2__
    const qsizetype padded = (literal.size + kBlock - 1) / kBlock * kBlock;
    if (at + padded <= page_.size()) {
        __m128i same = _mm_set1_epi16(-1);
        for (qsizetype i = 0; i < padded; i += kBlock) {
            const __m128i seen = _mm_or_si128(Load(text + i), Load(cases + i));
            same = _mm_and_si128(same, _mm_cmpeq_epi16(seen, Load(units + i)));
        }
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    for (qsizetype i = 0; i < literal.size; ++i) {
        if ((text[i] | cases[i]) != units[i]) {
            return false;
        }
    }
    return true;
}

// The first occurrence at or after `from`. Candidates are starts where both anchors are in
// place; long stretches are skipped on the rarer anchor alone. If checking near-misses costs
// more than reading the page, the rest is searched with the failure links, which never look back.
qsizetype RowMatcher::Search(const Literal& literal, qsizetype from) {
    const char16_t* text = page_.utf16();
    const char16_t* units = units_.data() + literal.offset;
    const char16_t* cases = cases_.data() + literal.offset;
    const char16_t first = units[literal.anchor1];
    const char16_t second = units[literal.anchor2];
    const char16_t firstCase = cases[literal.anchor1];
    const char16_t secondCase = cases[literal.anchor2];
    const qsizetype last = page_.size() - literal.size;
    // Checking candidates may cost as much as reading the page so far, plus some slack.
    const qsizetype slack = 64 + 8 * literal.size;
    qsizetype spent = 0;
    qsizetype at = from;

    qsizetype found = kNotFound;
    // Checks the candidates `base + i` for the even bits 2i of `bits`; true once the search is
    // decided, with the answer in `found`. Inlined: a call would push the loops' vectors to memory.
    auto decided = [&](qsizetype base, unsigned bits) __attribute__((always_inline)) {
        for (bits &= 0x5555u; bits != 0; bits &= bits - 1) {
            const qsizetype candidate = base + std::countr_zero(bits) / 2;
            spent += literal.size;
            if (LiteralAt(literal, candidate)) {
                found = candidate;
                return true;
            }
            if (spent > slack + (candidate - from)) {
                found = SearchSteadily(literal, candidate + 1);
                return true;
            }
        }
        return false;
    };

#ifdef __SSE2__
    // One lane per candidate start.
    const __m128i firstWant = Broadcast(first);
    const __m128i firstMask = Broadcast(firstCase);
    const __m128i secondWant = Broadcast(second);
    const __m128i secondMask = Broadcast(secondCase);
    auto firstHits = [&](qsizetype base) {
        const __m128i seen = _mm_or_si128(Load(text + base + literal.anchor1), firstMask);
        return _mm_cmpeq_epi16(seen, firstWant);
    };
    auto bothHits = [&](qsizetype base, __m128i firsts) {
        const __m128i seen = _mm_or_si128(Load(text + base + literal.anchor2), secondMask);
        return _mm_and_si128(firsts, _mm_cmpeq_epi16(seen, secondWant));
    };
    auto bits = [](__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); };

    // Most literals of a row follow closely on the one before: take a short step first.
    for (; at + 8 <= last + 1 && at < from + 48; at += 8) {
        if (decided(at, bits(bothHits(at, firstHits(at))))) {
            return found;
        }
    }
    // Long stretches go 32 units at a time on the first anchor alone, with aligned loads that
    // never straddle two cache lines. The same loads show whether the page ends (U+0000) there,
    // so that checking a match rarely reads the text again.
    auto misaligned = [&](qsizetype base) {
        return (reinterpret_cast<std::uintptr_t>(text + base + literal.anchor1) & 15) != 0;
    };
    for (; at <= last && misaligned(at); ++at) {
        if ((text[at + literal.anchor1] | firstCase) == first &&
            (text[at + literal.anchor2] | secondCase) == second && decided(at, 1)) {
            return found;
        }
    }
    if (at + 32 <= last + 1) {
        NoNulBefore(at + literal.anchor1);
    }
    // Whether every block skipped so far is known to hold no U+0000 from checked_ on.
    bool clean = checked_ >= at + literal.anchor1;
    const char16_t* anchors = text + literal.anchor1;
    while (at + 32 <= last + 1) {
        at = firstCase != 0 ? SkipQuietBlocks<true>(anchors, at, last + 1, first)
                            : SkipQuietBlocks<false>(anchors, at, last + 1, first);
        if (clean) {
            checked_ = std::max(checked_, at + literal.anchor1);
        }
        if (at + 32 > last + 1) {
            break;
        }
        clean = clean && !HasNul(anchors + at, 32);
        for (qsizetype lane = at; lane < at + 32; lane += 8) {
            if (decided(lane, bits(bothHits(lane, firstHits(lane))))) {
                return found;
            }
        }
        at += 32;
    }
    for (; at + 8 <= last + 1; at += 8) {
        if (decided(at, bits(bothHits(at, firstHits(at))))) {
            return found;
        }
    }
#endif
    for (; at <= last; ++at) {
        if ((text[at + literal.anchor1] | firstCase) == first &&
            (text[at + literal.anchor2] | secondCase) == second && decided(at, 1)) {
            return found;
        }
    }
    return kNotFound;
}

// Knuth-Morris-Pratt over the folded page: each unit is read once, whatever the page holds.
qsizetype RowMatcher::SearchSteadily(const Literal& literal, qsizetype from) const {
    const char16_t* text = page_.utf16();
    const char16_t* units = units_.data() + literal.offset;
    const qsizetype* skips = skips_.data() + literal.offset;
    qsizetype matched = 0;
    for (qsizetype at = from; at < page_.size(); ++at) {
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
