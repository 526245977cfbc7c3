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

// The first block at hay, unaligned; then aligned blocks, four a pass by one test of their
// compares' OR; the last block laid to end at the last byte, its bytes already tested masked off.
const void *ByteScan16(const uint8_t *hay, size_t n, uint8_t byte) {
    if (n < 16) {
        return ByteBelow32(hay, n, byte);
    }
    const __m128i key = _mm_set1_epi8(static_cast<char>(byte));
    const auto at_byte = [&](size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + at)), key);
    };
    const auto first = static_cast<uint32_t>(_mm_movemask_epi8(at_byte(0)));
    if (first != 0) {
        return hay + __builtin_ctz(first);
    }
    size_t at = 16 - (reinterpret_cast<uintptr_t>(hay) & 15);
    if (at + 64 <= n) {
        // Passes of four aligned blocks, stepped by a pointer (indexed loads of the same blocks
        // took about twice the cycles a byte here), up to the last whole pass; the pass that holds
        // the byte is tested again, its four masks side by side.
        const auto *block = reinterpret_cast<const __m128i *>(hay + at);
        const auto *const last = block + (n - at - 64) / 64 * 4;
        for (;; block += 4) {
            const __m128i a = _mm_cmpeq_epi8(_mm_load_si128(block), key);
            const __m128i b = _mm_cmpeq_epi8(_mm_load_si128(block + 1), key);
            const __m128i c = _mm_cmpeq_epi8(_mm_load_si128(block + 2), key);
            const __m128i d = _mm_cmpeq_epi8(_mm_load_si128(block + 3), key);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
                const auto pass =
                    static_cast<size_t>(reinterpret_cast<const uint8_t *>(block) - hay);
                const uint64_t low =
                    static_cast<uint32_t>(_mm_movemask_epi8(at_byte(pass))) |
                    (static_cast<uint32_t>(_mm_movemask_epi8(at_byte(pass + 16))) << 16);
                const uint64_t high =
                    static_cast<uint32_t>(_mm_movemask_epi8(at_byte(pass + 32))) |
                    (static_cast<uint32_t>(_mm_movemask_epi8(at_byte(pass + 48))) << 16);
                return hay + pass + __builtin_ctzll(low | (high << 32));
            }
            if (block == last) {
                break;
            }
        }
        at = static_cast<size_t>(reinterpret_cast<const uint8_t *>(block + 4) - hay);
    }
    for (; at + 16 <= n; at += 16) {
        const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(at_byte(at)));
        if (mask != 0) {
            return hay + at + __builtin_ctz(mask);
        }
    }
    if (at == n) {
        return nullptr;
    }
    const size_t from = n - 16;
    const uint32_t mask =
        static_cast<uint32_t>(_mm_movemask_epi8(at_byte(from))) & (0xFFFFu << (at - from));
    return mask != 0 ? hay + from + __builtin_ctz(mask) : nullptr;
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
