#pragma once

// The search loops of LiteralSearch, written once over a vector type and compiled once per
// instruction set in its own file. Everything defined here has internal linkage, so that code built
// for a wider instruction set can never stand in for the baseline's.

#include "LiteralSearch.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define XJT_HAS_SSE2 1
#include <emmintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define XJT_ALWAYS_INLINE __attribute__((always_inline))
#else
#define XJT_ALWAYS_INLINE
#endif

namespace xjt::scan {

using Stored = LiteralSearch::Stored;
constexpr qsizetype kNotFound = -1;

// Knuth-Morris-Pratt over the folded page from `from` on: each unit is read once.
qsizetype SearchSteadily(const Stored& literal, const char16_t* text, qsizetype size,
                         qsizetype from);

// LiteralSearch::FindInOrder over `count` stored literals, one per instruction set.
using InOrderFunction = bool (*)(const Stored* literals, int count, const char16_t* text,
                                 qsizetype size, qsizetype from, NulFreePrefix& nulFree,
                                 qsizetype* starts, qsizetype* ends);
bool InOrderPortable(const Stored*, int, const char16_t*, qsizetype, qsizetype, NulFreePrefix&,
                     qsizetype*, qsizetype*);
bool InOrderSse2(const Stored*, int, const char16_t*, qsizetype, qsizetype, NulFreePrefix&,
                 qsizetype*, qsizetype*);
bool InOrderAvx2(const Stored*, int, const char16_t*, qsizetype, qsizetype, NulFreePrefix&,
                 qsizetype*, qsizetype*);

namespace {

// `bits` is never zero here; the builtins skip the zero check std::countr_zero has to make.
template <class Bits> inline int LowestBit(Bits bits) {
#if defined(__GNUC__) || defined(__clang__)
    if constexpr (sizeof(Bits) == 8) {
        return __builtin_ctzll(bits);
    } else {
        return __builtin_ctz(bits);
    }
#else
    return std::countr_zero(bits);
#endif
}

// One lane per unit and no vector at all: the path for processors without SSE2.
struct Scalar {
    static constexpr qsizetype kLanes = 1;
};

// Whether the literal stands at `text`, `readable` units being readable there. The stored
// literal is padded far enough for a whole vector of the widest path.
template <class V>
inline bool LiteralAt(const Stored& literal, const char16_t* text, qsizetype readable) {
    if constexpr (V::kLanes > 1) {
        constexpr qsizetype kLanes = V::kLanes;
        static_assert(LiteralSearch::kBlock % kLanes == 0);
        const qsizetype rounded = literal.padded;
        if (rounded <= readable) {
            auto same =
                V::Equal(V::Or(V::Load(text), V::Load(literal.cases)), V::Load(literal.units));
            for (qsizetype i = kLanes; i < rounded; i += kLanes) {
                same = V::And(same, V::Equal(V::Or(V::Load(text + i), V::Load(literal.cases + i)),
                                             V::Load(literal.units + i)));
            }
            return V::Bits(same) == V::kAllBits;
        }
    }
    for (qsizetype i = 0; i < literal.size; ++i) {
        if ((text[i] | literal.cases[i]) != literal.units[i]) {
            return false;
        }
    }
    return true;
}

// The units a skip looks for: the first anchor in every lane, and for lanes that hold it, the
// second anchor `secondOffset` units further on.
struct AnchorPair {
    char16_t first;
    char16_t second;
    char16_t secondCase;
    qsizetype secondOffset;
};

// From `at` (with anchors + at aligned), the start of the first block of 4 vectors of candidate
// starts that holds both anchors in one lane or a U+0000 among its first-anchor units; a start
// past the last whole block if none. Kept free of calls so that everything stays in registers.
template <class V, bool kFolds>
qsizetype SkipQuietBlocks(const char16_t* anchors, qsizetype at, qsizetype stop,
                          const AnchorPair& pair) {
    constexpr qsizetype kLanes = V::kLanes;
    const auto wanted = V::Broadcast(pair.first);
    const auto cases = V::Broadcast(kFolds ? 0x20 : 0);
    const auto secondWanted = V::Broadcast(pair.second);
    const auto secondCases = V::Broadcast(pair.secondCase);
    const auto zero = V::Zero();
    auto firsts = [&](auto units) {
        if constexpr (kFolds) {
            return V::Equal(V::Or(units, cases), wanted);
        } else {
            return V::Equal(units, wanted);
        }
    };
    auto both = [&](const char16_t* lanes, auto units) {
        const auto seconds = V::Or(V::Load(lanes + pair.secondOffset), secondCases);
        return V::And(firsts(units), V::Equal(seconds, secondWanted));
    };
    for (; at + 4 * kLanes <= stop; at += 4 * kLanes) {
        const char16_t* block = anchors + at;
        const auto u0 = V::LoadAligned(block);
        const auto u1 = V::LoadAligned(block + kLanes);
        const auto u2 = V::LoadAligned(block + 2 * kLanes);
        const auto u3 = V::LoadAligned(block + 3 * kLanes);
        const auto hits = V::Or(V::Or(firsts(u0), firsts(u1)), V::Or(firsts(u2), firsts(u3)));
        const auto nuls = V::Or(V::Or(V::Equal(u0, zero), V::Equal(u1, zero)),
                                V::Or(V::Equal(u2, zero), V::Equal(u3, zero)));
        if (!V::Any(V::Or(hits, nuls))) {
            continue;
        }
        // The first anchor alone is common enough (a "%" of another width) to be worth a look
        // at the second here rather than a stop.
        const auto found = V::Or(V::Or(both(block, u0), both(block + kLanes, u1)),
                                 V::Or(both(block + 2 * kLanes, u2), both(block + 3 * kLanes, u3)));
        if (V::Any(V::Or(found, nuls))) {
            break;
        }
    }
    return at;
}

// Whether a block of four aligned vectors holds a U+0000.
template <class V> bool HasNul(const char16_t* block) {
    constexpr qsizetype kLanes = V::kLanes;
    const auto zero = V::Zero();
    const auto a = V::Or(V::Equal(V::LoadAligned(block), zero),
                         V::Equal(V::LoadAligned(block + kLanes), zero));
    const auto b = V::Or(V::Equal(V::LoadAligned(block + 2 * kLanes), zero),
                         V::Equal(V::LoadAligned(block + 3 * kLanes), zero));
    return V::Any(V::Or(a, b));
}

// The first occurrence at or after `from`. Candidates are starts where both anchors are in
// place; long stretches are skipped on the rarer anchor alone. If checking near-misses costs
// more than reading the page, the rest is searched with the failure links, which never look back.
template <class V>
qsizetype Scan(const Stored& literal, const char16_t* text, qsizetype size, qsizetype from,
               NulFreePrefix& nulFree) {
    if (size - from < literal.size) {
        return kNotFound;
    }
    if (literal.size == 0) {
        return from;
    }
    const char16_t first = literal.first;
    const char16_t second = literal.second;
    const char16_t firstCase = literal.firstCase;
    const char16_t secondCase = literal.secondCase;
    const qsizetype last = size - literal.size;
    // Checking candidates may cost as much as reading the page so far, plus some slack.
    const qsizetype slack = 64 + 8 * literal.size;
    qsizetype spent = 0;
    qsizetype at = from;

    qsizetype found = kNotFound;
    // Checks the candidates `base + i` for the even bits 2i of `bits`; true once the search is
    // decided, with the answer in `found`. Inlined: a call would push the loops' vectors to memory.
    auto decided = [&](qsizetype base, std::uint32_t bits) XJT_ALWAYS_INLINE {
        for (bits &= 0x55555555u; bits != 0; bits &= bits - 1) {
            const qsizetype candidate = base + LowestBit(bits) / 2;
            spent += literal.size;
            if (LiteralAt<V>(literal, text + candidate, size - candidate)) {
                found = candidate;
                return true;
            }
            if (spent > slack + (candidate - from)) {
                found = SearchSteadily(literal, text, size, candidate + 1);
                return true;
            }
        }
        return false;
    };
    auto bothAnchorsAt = [&](qsizetype start) {
        return (text[start + literal.anchor1] | firstCase) == first &&
               (text[start + literal.anchor2] | secondCase) == second;
    };

    if constexpr (V::kLanes > 1) {
        constexpr qsizetype kLanes = V::kLanes;
        constexpr qsizetype kStride = 4 * kLanes;
        // One lane per candidate start.
        const auto firstWant = V::Broadcast(first);
        const auto firstMask = V::Broadcast(firstCase);
        const auto secondWant = V::Broadcast(second);
        const auto secondMask = V::Broadcast(secondCase);
        auto hits = [&](qsizetype base) {
            const auto firsts =
                V::Equal(V::Or(V::Load(text + base + literal.anchor1), firstMask), firstWant);
            const auto seconds =
                V::Equal(V::Or(V::Load(text + base + literal.anchor2), secondMask), secondWant);
            return V::Bits(V::And(firsts, seconds));
        };

        // Most literals of a row follow closely on the one before: take a short step first.
        for (; at + kLanes <= last + 1 && at < from + 48; at += kLanes) {
            if (decided(at, hits(at))) {
                return found;
            }
        }
        // Long stretches go a block of four vectors at a time, on the first anchor's aligned loads
        // that never straddle two cache lines and the second anchor where the first is in place.
        // The same loads show whether the page ends (U+0000) there, so that checking a match rarely
        // reads the text again.
        auto misaligned = [&](qsizetype base) {
            return (reinterpret_cast<std::uintptr_t>(text + base + literal.anchor1) &
                    (2 * kLanes - 1)) != 0;
        };
        for (; at <= last && misaligned(at); ++at) {
            if (bothAnchorsAt(at) && decided(at, 1)) {
                return found;
            }
        }
        if (at + kStride <= last + 1) {
            nulFree.Covers(text, at + literal.anchor1);
        }
        // Whether every block skipped so far is known to hold no U+0000 from nulFree's end on.
        bool clean = nulFree.End() >= at + literal.anchor1;
        const char16_t* anchors = text + literal.anchor1;
        const AnchorPair pair{first, second, secondCase, literal.anchor2 - literal.anchor1};
        while (at + kStride <= last + 1) {
            at = firstCase != 0 ? SkipQuietBlocks<V, true>(anchors, at, last + 1, pair)
                                : SkipQuietBlocks<V, false>(anchors, at, last + 1, pair);
            if (clean) {
                nulFree.Extend(at + literal.anchor1);
            }
            if (at + kStride > last + 1) {
                break;
            }
            clean = clean && !HasNul<V>(anchors + at);
            for (qsizetype lane = at; lane < at + kStride; lane += kLanes) {
                if (decided(lane, hits(lane))) {
                    return found;
                }
            }
            at += kStride;
        }
        for (; at + kLanes <= last + 1; at += kLanes) {
            if (decided(at, hits(at))) {
                return found;
            }
        }
    }
    for (; at <= last; ++at) {
        if (bothAnchorsAt(at) && decided(at, 1)) {
            return found;
        }
    }
    return kNotFound;
}

// How far past where the literal before ends a literal is looked for first: most literals of a
// row follow closely on the one before.
constexpr qsizetype kNear = 64;
constexpr qsizetype kUndecided = -2;

// The first occurrence starting in [from, from + kNear), kNotFound if there is none there, or
// kUndecided where the page ends too close for the window to be read whole.
template <class V>
XJT_ALWAYS_INLINE inline qsizetype FindNear(const Stored& literal, const char16_t* text,
                                            qsizetype size, qsizetype from) {
    constexpr qsizetype kLanes = V::kLanes;
    static_assert(kNear % kLanes == 0);
    if (size - from < kNear + literal.size + LiteralSearch::kBlock) {
        return kUndecided;
    }
    const auto firstWant = V::BroadcastPair(literal.pairs[0]);
    const auto firstMask = V::BroadcastPair(literal.pairs[1]);
    const auto secondWant = V::BroadcastPair(literal.pairs[2]);
    const auto secondMask = V::BroadcastPair(literal.pairs[3]);
    auto hits = [&](qsizetype base) {
        const auto firsts =
            V::Equal(V::Or(V::Load(text + base + literal.anchor1), firstMask), firstWant);
        const auto seconds =
            V::Equal(V::Or(V::Load(text + base + literal.anchor2), secondMask), secondWant);
        return std::uint64_t{V::Bits(V::And(firsts, seconds))};
    };
    for (qsizetype base = from; base < from + kNear; base += kLanes) {
        // Both bits of a start are set together: the lower one tells the start.
        for (std::uint64_t bits = hits(base); bits != 0; bits &= bits - 1, bits &= bits - 1) {
            const qsizetype candidate = base + LowestBit(bits) / 2;
            if (LiteralAt<V>(literal, text + candidate, size - candidate)) {
                return candidate;
            }
        }
    }
    return kNotFound;
}

// Whether text[0, end) holds no U+0000, reading only what `nulFree` does not cover yet.
template <class V> bool NulFreeTo(const char16_t* text, qsizetype end, NulFreePrefix& nulFree) {
    qsizetype at = nulFree.End();
    if (end <= at) {
        return true;
    }
    if constexpr (V::kLanes > 1) {
        constexpr qsizetype kLanes = V::kLanes;
        if (end >= kLanes) {
            const auto zero = V::Zero();
            auto nuls = V::Equal(V::Load(text + end - kLanes), zero);
            for (; at + kLanes < end; at += kLanes) {
                nuls = V::Or(nuls, V::Equal(V::Load(text + at), zero));
            }
            if (V::Any(nuls)) {
                return false;
            }
            nulFree.Extend(end);
            return true;
        }
    }
    return nulFree.Covers(text, end);
}

// Each literal after the first is looked for close to where the one before ends, then further
// on; the window holds a bounded number of candidates, so the whole stays linear in the page.
// Where each literal found starts and ends is written even when the page ends before it
// (LiteralSearch::Find relies on that).
template <class V>
bool InOrder(const Stored* literals, int count, const char16_t* text, qsizetype size,
             qsizetype from, NulFreePrefix& nulFree, qsizetype* starts, qsizetype* ends) {
    qsizetype at = from;
    for (int i = 0; i < count; ++i) {
        const Stored& literal = literals[i];
        qsizetype found = kUndecided;
        if constexpr (V::kLanes > 1) {
            if (literal.size == 0) {
                found = at <= size ? at : kNotFound;
            } else {
                found = FindNear<V>(literal, text, size, at);
                if (found == kNotFound) {
                    found = Scan<V>(literal, text, size, at + kNear, nulFree);
                }
            }
        }
        if (found == kUndecided) {
            found = Scan<V>(literal, text, size, at, nulFree);
        }
        if (found == kNotFound) {
            return false;
        }
        starts[i] = found;
        at = found + literal.size;
        ends[i] = at;
    }
    return NulFreeTo<V>(text, at, nulFree);
}

} // namespace
} // namespace xjt::scan
