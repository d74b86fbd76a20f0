// The literal search over 16 units at a time. Built for AVX2 on its own and run only where the
// processor has it, so nothing here may be shared with code that runs everywhere.

#include "LiteralScan.h"

#ifdef __AVX2__

#include <immintrin.h>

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

#endif
