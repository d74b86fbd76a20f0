/*
 * Prepares literal texts for searching and sends each search to the loop in use. Adding a literal
 * folds it, pads it, builds its failure links and picks its anchors, then renews the views that
 * the loops read; so literals are added before searching starts. Searches go through one function
 * pointer, which at first leads to a chooser that puts the widest available loop in its own place
 * and then runs it. The remembered prefix without U+0000 picks its own loop by the same choice.
 * The steady one-unit-at-a-time search at the end relies on the failure links.
 */
#include "LiteralSearch.h"

#include "LiteralScan.h"

#include <atomic>
#include <string_view>

#if defined(_MSC_VER) && !defined(__clang__) && defined(XJT_HAS_AVX2_SEARCH)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace xjt {

namespace {

bool IsAsciiLetter(char16_t c) {
    // The cast back to 16 bits makes anything below 'a' wrap to a large value, so one comparison
    // checks both ends of the range.
    return static_cast<char16_t>((c | 0x20) - u'a') < 26;
}

char16_t Fold(char16_t c) {
    // The range check comes first because setting 0x20 blindly would also turn '[' into '{'.
    return static_cast<unsigned>(c - u'A') < 26u ? static_cast<char16_t>(c | 0x20) : c;
}

// How rarely a folded unit turns up in a Chinese HTML page; rare units make good anchors.
int Rarity(char16_t c) {
    if (c >= 0x80) {
        return 200;
    }
    static constexpr std::string_view kCommonFirst =
        " \n\r\t<>\"=/etaoinsrhldcupmf.:-g#wy;b0&12v_3k,54897'x6!j(){}[]qz%|@?*+$~^`\\";
    // The position in the list is the score: a space gives 0, '<' gives 4, 'd' gives 19. ASCII
    // units not listed, such as most control characters, score 150, still below the 200 of
    // everything outside ASCII.
    const auto at = kCommonFirst.find(static_cast<char>(c));
    return at == std::string_view::npos ? 150 : static_cast<int>(at);
}

bool ProcessorHasAvx2() {
#if !defined(XJT_HAS_AVX2_SEARCH)
    return false;
#elif defined(__GNUC__) || defined(__clang__)
    return __builtin_cpu_supports("avx2");
#elif defined(_MSC_VER)
    int info[4];
    __cpuid(info, 0);
    // Leaf 7, which reports AVX2, may only be asked for if the processor's highest leaf reaches
    // it.
    if (info[0] < 7) {
        return false;
    }
    __cpuid(info, 1);
    // The order matters: _xgetbv is an illegal instruction unless bit 27 says the system has
    // enabled it. The mask 6 asks that both the XMM and the YMM registers are saved on a context
    // switch.
    const bool osSavesAvx =
        (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0 && (_xgetbv(0) & 6) == 6;
    __cpuidex(info, 7, 0);
    return osSavesAvx && (info[1] & (1 << 5)) != 0;
#else
    return false;
#endif
}

scan::InOrderFunction InOrderFor(SearchPath path) {
    switch (path) {
#ifdef XJT_HAS_AVX2_SEARCH
    case SearchPath::Avx2:
        return scan::InOrderAvx2;
#endif
#ifdef XJT_HAS_SSE2
    case SearchPath::Sse2:
        return scan::InOrderSse2;
#endif
    // Also takes the paths whose loops are not built in, so the result is a callable function for
    // every value.
    default:
        return scan::InOrderPortable;
    }
}

SearchPath WidestPath() {
    // Widest first, since the first available path wins.
    for (SearchPath path : {SearchPath::Avx2, SearchPath::Sse2}) {
        if (SearchPathAvailable(path)) {
            return path;
        }
    }
    return SearchPath::Portable;
}

bool InOrderChoosingFirst(const scan::Stored* literals, int count, const char16_t* text,
                          qsizetype size, qsizetype from, NulFreePrefix& nulFree, qsizetype* starts,
                          qsizetype* ends);

// Constant-initialised, so that a search costs no check for whether the choice is made yet.
std::atomic<scan::InOrderFunction> activeScan{InOrderChoosingFirst};
// Reads Portable until a choice is made, so it cannot tell "not chosen yet" from "portable
// chosen"; activeScan can.
std::atomic<SearchPath> activePath{SearchPath::Portable};

void ChooseWidest() {
    ForceSearchPath(WidestPath());
}

bool InOrderChoosingFirst(const scan::Stored* literals, int count, const char16_t* text,
                          qsizetype size, qsizetype from, NulFreePrefix& nulFree, qsizetype* starts,
                          qsizetype* ends) {
    // The pointer is read again after the choice and by then leads to a real loop, so this does
    // not call itself. Threads that arrive together work out the same widest path, and storing it
    // twice changes nothing.
    ChooseWidest();
    return activeScan.load(std::memory_order_relaxed)(literals, count, text, size, from, nulFree,
                                                      starts, ends);
}

} // namespace

bool SearchPathAvailable(SearchPath path) {
    switch (path) {
    case SearchPath::Portable:
        return true;
    case SearchPath::Sse2:
#ifdef XJT_HAS_SSE2
        return true;
#else
        return false;
#endif
    case SearchPath::Avx2:
        return ProcessorHasAvx2();
    }
    return false;
}

SearchPath ActiveSearchPath() {
    if (activeScan.load(std::memory_order_relaxed) == InOrderChoosingFirst) {
        ChooseWidest();
    }
    return activePath.load(std::memory_order_relaxed);
}

void ForceSearchPath(SearchPath path) {
    if (!SearchPathAvailable(path)) {
        path = SearchPath::Portable;
    }
    // Relaxed stores do not tie the two values together for other threads. One may briefly see the
    // new path with the old loop, which affects speed but not results.
    activePath.store(path, std::memory_order_relaxed);
    activeScan.store(InOrderFor(path), std::memory_order_relaxed);
}

const char* SearchPathName(SearchPath path) {
    switch (path) {
    case SearchPath::Portable:
        return "portable";
    case SearchPath::Sse2:
        return "sse2";
    case SearchPath::Avx2:
        return "avx2";
    }
    return "?";
}

// Out of line: code built for a wider instruction set must not hold the one copy of these.
void NulFreePrefix::Extend(qsizetype end) {
    // The prefix only grows; a smaller end is ignored.
    end_ = end > end_ ? end : end_;
}

qsizetype NulFreePrefix::End() const {
    return end_;
}

bool NulFreePrefix::Covers(const char16_t* text, qsizetype end) {
    if (end <= end_) {
        return true;
    }
#ifdef XJT_HAS_SSE2
    constexpr qsizetype kLanes = 8;
    if (end >= kLanes && activePath.load(std::memory_order_relaxed) != SearchPath::Portable) {
        auto load = [](const char16_t* units) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        };
        const __m128i zero = _mm_setzero_si128();
        // The last eight units are loaded first, so the loop needs no scalar tail. With end_ 0 and
        // end 20 this reads 12 to 19, and the loop reads 0 to 7 and 8 to 15. Overlap with the
        // known prefix does no harm, as that holds no U+0000.
        __m128i nul = _mm_cmpeq_epi16(load(text + end - kLanes), zero);
        for (qsizetype at = end_; at + kLanes < end; at += kLanes) {
            nul = _mm_or_si128(nul, _mm_cmpeq_epi16(load(text + at), zero));
        }
        // A failure leaves end_ as it was, so the same stretch is read again when next asked
        // about.
        if (_mm_movemask_epi8(nul) != 0) {
            return false;
        }
        end_ = end;
        return true;
    }
#endif
    for (qsizetype at = end_; at < end; ++at) {
        if (text[at] == 0) {
            return false;
        }
    }
    end_ = end;
    return true;
}

void LiteralSearch::Reserve(qsizetype literals, qsizetype units) {
    // Padding adds at most kBlock - 1 units to a literal, so a whole block for each is enough.
    const auto stored = static_cast<std::size_t>(units + kBlock * literals);
    literals_.reserve(static_cast<std::size_t>(literals));
    stored_.reserve(static_cast<std::size_t>(literals));
    units_.reserve(stored);
    cases_.reserve(stored);
    skips_.reserve(stored);
}

// Stores a literal folded, padded to whole blocks of kBlock units that match anything, with
// its failure links and its two anchors.
int LiteralSearch::Add(QStringView text) {
    Literal literal;
    literal.offset = static_cast<qsizetype>(units_.size());
    literal.size = text.size();
    for (QChar c : text) {
        const char16_t folded = Fold(c.unicode());
        units_.push_back(folded);
        // 'K' and 'k' both become 'k' under 0x20, and no other unit does. Non-letters get 0 and so
        // must match exactly.
        cases_.push_back(IsAsciiLetter(folded) ? 0x20 : 0);
    }
    // Sizes 1 to 16 give 16, 17 gives 32, and an empty literal takes no block.
    const qsizetype padded = (literal.size + kBlock - 1) / kBlock * kBlock;
    units_.resize(static_cast<std::size_t>(literal.offset + padded), kAnyUnit);
    // OR-ing 0xFFFF into any page unit gives 0xFFFF, which equals kAnyUnit; this is what makes the
    // padding match anything.
    cases_.resize(units_.size(), kAnyUnit);

    const char16_t* units = units_.data() + literal.offset;
    // skips_[i] is the length of the longest proper border of units[0..i].
    skips_.resize(units_.size());
    qsizetype* skips = skips_.data() + literal.offset;
    // For "abab" the links come out as 0, 0, 1, 2. The first stays at the zero that resize filled
    // in.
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
    // Of equally rare units the one furthest from the first anchor: in Chinese text every
    // character counts as rare, and two neighbours ("苹果") often stand together elsewhere.
    literal.anchor2 = literal.anchor1;
    int best = -1;
    for (qsizetype i = 0; i < literal.size; ++i) {
        // The bonus outweighs the highest rarity, 200, so any different unit beats a repeat of the
        // first anchor. In "<td>" the anchors become 'd' (19) and then 't' (10).
        const int score = Rarity(units[i]) + (units[i] != units[literal.anchor1] ? 1000 : 0);
        const auto distance = [&](qsizetype at) {
            return at > literal.anchor1 ? at - literal.anchor1 : literal.anchor1 - at;
        };
        // As best starts below every score, the second anchor differs in position whenever the
        // literal has two units or more; a single unit serves as both.
        if (i != literal.anchor1 &&
            (score > best || (score == best && distance(i) > distance(literal.anchor2)))) {
            best = score;
            literal.anchor2 = i;
        }
    }
    literals_.push_back(literal);
    // The views point into the vectors, which may just have moved.
    stored_.clear();
    for (const Literal& each : literals_) {
        const auto offset = static_cast<std::size_t>(each.offset);
        const char16_t* units = units_.data() + offset;
        const char16_t* cases = cases_.data() + offset;
        const qsizetype padded = (each.size + kBlock - 1) / kBlock * kBlock;
        // An empty literal stores no unit, so there is nothing at its anchors to read.
        const auto at = [&each](const char16_t* stored, qsizetype i, char16_t none) {
            return each.size > 0 ? stored[i] : none;
        };
        const char16_t first = at(units, each.anchor1, kAnyUnit);
        const char16_t second = at(units, each.anchor2, kAnyUnit);
        const char16_t firstCase = at(cases, each.anchor1, 0);
        const char16_t secondCase = at(cases, each.anchor2, 0);
        // Puts the unit in both halves of 32 bits: 0x0061 becomes 0x00610061.
        const auto twice = [](char16_t unit) { return unit * 0x10001u; };
        stored_.push_back({units,
                           cases,
                           skips_.data() + offset,
                           each.size,
                           padded,
                           each.anchor1,
                           each.anchor2,
                           first,
                           second,
                           firstCase,
                           secondCase,
                           {twice(first), twice(firstCase), twice(second), twice(secondCase)}});
    }
    return static_cast<int>(literals_.size()) - 1;
}

bool LiteralSearch::FindInOrder(QStringView page, qsizetype from, NulFreePrefix& nulFree,
                                qsizetype* starts, qsizetype* ends) const {
    // `starts` and `ends` need room for Count() entries each.
    return activeScan.load(std::memory_order_relaxed)(stored_.data(), Count(), page.utf16(),
                                                      page.size(), from, nulFree, starts, ends);
}

// Runs the same loop with a list of one literal. The index is not checked, and the prefix is new
// on each call, so nothing learned about U+0000 carries over.
qsizetype LiteralSearch::Find(int literal, QStringView page, qsizetype from) const {
    NulFreePrefix nulFree;
    qsizetype start = scan::kNotFound;
    qsizetype end = 0;
    // Found or not, the page's end decides only what the search returns, never where it starts.
    activeScan.load(std::memory_order_relaxed)(&stored_[static_cast<std::size_t>(literal)], 1,
                                               page.utf16(), page.size(), from, nulFree, &start,
                                               &end);
    return start;
}

namespace scan {

qsizetype SearchSteadily(const Stored& literal, const char16_t* text, qsizetype size,
                         qsizetype from) {
    // `matched` counts the literal's units that end at the current one. Looking for "aab" in
    // "aaab", the third 'a' fails against 'b', the link drops `matched` from 2 to 1, the 'a' then
    // makes it 2 again, and 'b' completes the match at 1. The page position never moves back,
    // which keeps the search linear. The literal must hold at least one unit, since units[0] is
    // read at once.
    qsizetype matched = 0;
    for (qsizetype at = from; at < size; ++at) {
        const char16_t c = Fold(text[at]);
        while (matched > 0 && literal.units[matched] != c) {
            matched = literal.skips[matched - 1];
        }
        if (literal.units[matched] == c && ++matched == literal.size) {
            return at - literal.size + 1;
        }
    }
    return kNotFound;
}

bool InOrderPortable(const Stored* literals, int count, const char16_t* text, qsizetype size,
                     qsizetype from, NulFreePrefix& nulFree, qsizetype* starts, qsizetype* ends) {
    return InOrder<Scalar>(literals, count, text, size, from, nulFree, starts, ends);
}

} // namespace scan
} // namespace xjt
