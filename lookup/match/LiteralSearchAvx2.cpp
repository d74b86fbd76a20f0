// The literal search over 16 units at a time, run only where the processor has AVX2.
//
// The file is built for the baseline processor and only what follows the target switch below is
// built for AVX2. Every header but the loops' own is included before it (and so are the loops'
// own includes), so each inline function of Qt's or the standard library's that the loops call
// is built for the baseline: the linker keeps one copy of such a function for every caller, and
// it must not be a copy that needs AVX2. The test command checks that this file defines no shared
// function at all.

#include "LiteralSearch.h"

#include <bit>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "LiteralScan.h"

namespace xjt::scan {
namespace {

struct Avx2 {
    using Vector = __m256i;
    static constexpr qsizetype kLanes = 16;
    static constexpr std::uint32_t kAllBits = 0xFFFFFFFF;

    static Vector Load(const char16_t* units) {
        return _mm256_loadu_si256(reinterpret_cast<const Vector*>(units));
    }
    static Vector LoadAligned(const char16_t* units) {
        return _mm256_load_si256(reinterpret_cast<const Vector*>(units));
    }
    // Through a 32-bit value: a 16-bit broadcast may go through memory and stall.
    static Vector Broadcast(char16_t unit) {
        return _mm256_set1_epi32(static_cast<int>(unit * 0x10001u));
    }
    // A unit stored twice over in 32 bits.
    static Vector BroadcastPair(std::uint32_t units) {
        return _mm256_set1_epi32(static_cast<int>(units));
    }
    static Vector Zero() { return _mm256_setzero_si256(); }
    static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi16(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    // Two bits per lane.
    static std::uint32_t Bits(Vector lanes) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
    }
    static bool Any(Vector lanes) { return _mm256_testz_si256(lanes, lanes) == 0; }
};

} // namespace

bool InOrderAvx2(const Stored* literals, int count, const char16_t* text, qsizetype size,
                 qsizetype from, NulFreePrefix& nulFree, qsizetype* starts, qsizetype* ends) {
    return InOrder<Avx2>(literals, count, text, size, from, nulFree, starts, ends);
}

} // namespace xjt::scan

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
