// MemRarePair's SSE2 kernel: 16 starts per block (the scheme and its reads: MemRarePair.cpp).
#include <emmintrin.h>

#include "rare_pair.h"

#define RARE_PAIR_TARGET
#include "pair_loop.h"

namespace rare_pair {
namespace {

// The SSE2 instructions of the blocks' loop (pair_loop.h).
struct Sse2 {
    static constexpr size_t kWidth = 16;
    static constexpr size_t kBlocks = 2;
    static constexpr bool kAlignedStream = true;
    using Vec = __m128i;
    using Mask = uint32_t;
    static RARE_PAIR_INLINE Vec Splat(uint8_t byte) {
        return _mm_set1_epi8(static_cast<char>(byte));
    }
    // All ones where a start passes: the AND of the two compares.
    static RARE_PAIR_INLINE Vec Tested(const uint8_t *a, const uint8_t *b, Vec first, Vec second) {
        const Vec at_a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
        const Vec at_b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
        return _mm_and_si128(_mm_cmpeq_epi8(at_a, first), _mm_cmpeq_epi8(at_b, second));
    }
    static RARE_PAIR_INLINE Vec With(Vec x, const uint8_t *p, Vec byte) {
        return _mm_and_si128(
            x, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), byte));
    }
    static RARE_PAIR_INLINE Vec Merged(Vec x, Vec y) { return _mm_or_si128(x, y); }
    static RARE_PAIR_INLINE Mask Starts(Vec x) { return static_cast<Mask>(_mm_movemask_epi8(x)); }
    static RARE_PAIR_INLINE bool Any(Vec x) { return _mm_movemask_epi8(x) != 0; }
    static RARE_PAIR_INLINE Mask Bits(const uint8_t *p, Vec byte) {
        return Starts(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), byte));
    }
    static const void *Narrower(Search &s, size_t at) { return ScalarFrom(s, at); }
};

}  // namespace

const void *ScanFrom16(Search &s, size_t at) {
    return Samples(s, at) ? ScanSampled<Sse2, &ScanFrom16>(s, at) : ScanPairs<Sse2>(s, at);
}

// The first block at hay, unaligned; then aligned blocks, eight a pass by one test of their
// compares' OR; the last block laid to end at the last byte, its bytes already tested masked off.
const void *ByteScan16(const uint8_t *hay, size_t n, uint8_t byte) {
    if (n < 16) {
        return ByteBelow32(hay, n, byte);
    }
    const __m128i key = _mm_set1_epi8(static_cast<char>(byte));
    const auto at_byte = [&](const uint8_t *p) {
        return static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), key)));
    };
    // The byte mask of the 32 bytes at p, as the low bits of a word.
    const auto quarter = [&](const uint8_t *p) {
        return uint64_t{at_byte(p)} | (uint64_t{at_byte(p + 16)} << 16);
    };
    const uint32_t first = at_byte(hay);
    if (first != 0) {
        return hay + __builtin_ctz(first);
    }
    const uint8_t *const end = hay + n;
    const uint8_t *p = hay + 16 - (reinterpret_cast<uintptr_t>(hay) & 15);
    constexpr size_t kPass = 128;
    if (static_cast<size_t>(end - p) >= kPass) {
        // Passes of eight aligned blocks, stepped by a pointer up to the last whole pass: per
        // block a compare and an OR, per pass one byte mask and two branches (four blocks a pass
        // spent about twice glibc's SSE2 memchr's cycles a byte here). The pass that holds the
        // byte is tested again by halves, each half's four masks side by side in one word.
        const uint8_t *const last = p + (static_cast<size_t>(end - p) - kPass) / kPass * kPass;
        for (;; p += kPass) {
            const auto *block = reinterpret_cast<const __m128i *>(p);
            const auto eq = [&](int k) { return _mm_cmpeq_epi8(_mm_load_si128(block + k), key); };
            const __m128i x0 = _mm_or_si128(eq(0), eq(1));
            const __m128i x1 = _mm_or_si128(eq(2), eq(3));
            const __m128i x2 = _mm_or_si128(eq(4), eq(5));
            const __m128i x3 = _mm_or_si128(eq(6), eq(7));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(x0, x1), _mm_or_si128(x2, x3))) != 0) {
                // The blocks loaded again, not the loop's compares kept: p made opaque here so
                // that the loop keeps each compare only until its OR (kept, they cost a register
                // copy each and about a sixth more cycles a pass).
                __asm__("" : "+r"(p));
                const uint64_t low = quarter(p) | (quarter(p + 32) << 32);
                return low != 0
                           ? p + __builtin_ctzll(low)
                           : p + 64 + __builtin_ctzll(quarter(p + 64) | (quarter(p + 96) << 32));
            }
            if (p == last) {
                break;
            }
        }
        p += kPass;
    }
    for (; end - p >= 16; p += 16) {
        const uint32_t mask = at_byte(p);
        if (mask != 0) {
            return p + __builtin_ctz(mask);
        }
    }
    if (p == end) {
        return nullptr;
    }
    const uint8_t *const from = end - 16;
    const uint32_t mask = at_byte(from) & (0xFFFFu << (p - from));
    return mask != 0 ? from + __builtin_ctz(mask) : nullptr;
}

const void *ScanSSE2(const void *haystack, size_t n, const void *needle, size_t m) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(needle);
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan16(hay, n, x[0]);
    }
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    const PairOffsets edges = EdgePair(x, m);
    return FirstStarts<Sse2, false, &ScanFrom16>(hay, n, x, m, edges.first, edges.second,
                                                 kEarlyStarts);
}

const void *FindSSE2(const MemRarePairFinder &finder, const void *haystack, size_t n) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(finder.needle);
    const size_t m = finder.length;
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan16(hay, n, x[0]);
    }
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    return FirstStarts<Sse2, true, &ScanFrom16>(hay, n, x, m, finder.first, finder.second,
                                                kPreparedEarlyStarts);
}

}  // namespace rare_pair
