// The literal search over 8 units at a time: the baseline of every x86-64 processor.

#include "LiteralScan.h"

#ifdef XJT_HAS_SSE2

namespace xjt::scan {
namespace {

struct Sse2 {
    using Vector = __m128i;
    static constexpr qsizetype kLanes = 8;
    static constexpr std::uint32_t kAllBits = 0xFFFF;

    static Vector Load(const char16_t* units) {
        return _mm_loadu_si128(reinterpret_cast<const Vector*>(units));
    }
    static Vector LoadAligned(const char16_t* units) {
        return _mm_load_si128(reinterpret_cast<const Vector*>(units));
    }
    // Through a 32-bit value: a 16-bit broadcast may go through memory and stall.
    static Vector Broadcast(char16_t unit) {
        return _mm_set1_epi32(static_cast<int>(unit * 0x10001u));
    }
    // A unit stored twice over in 32 bits.
    static Vector BroadcastPair(std::uint32_t units) {
        return _mm_set1_epi32(static_cast<int>(units));
    }
    static Vector Zero() { return _mm_setzero_si128(); }
    static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi16(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    // Two bits per lane.
    static std::uint32_t Bits(Vector lanes) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
    }
    static bool Any(Vector lanes) { return _mm_movemask_epi8(lanes) != 0; }
};

} // namespace

bool InOrderSse2(const Stored* literals, int count, const char16_t* text, qsizetype size,
                 qsizetype from, NulFreePrefix& nulFree, qsizetype* starts, qsizetype* ends) {
    return InOrder<Sse2>(literals, count, text, size, from, nulFree, starts, ends);
}

} // namespace xjt::scan

#endif
