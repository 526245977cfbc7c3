// MemRarePair's AVX2 kernel: 32 starts per block (the scheme and its reads: MemRarePair.cpp).
// Compiled for AVX2 by its target attribute only; called only where the processor runs it.
#include <immintrin.h>

#include "rare_pair.h"

#define RARE_PAIR_AVX2 __attribute__((target("avx2")))
#define RARE_PAIR_TARGET RARE_PAIR_AVX2
#include "pair_loop.h"

#include "avx2_traits.h"  // after pair_loop.h, whose macros it takes

namespace rare_pair {
namespace {

// The search over the starts from `at` on (s.starts >= 32 or not, as ScanPairs takes them).
RARE_PAIR_AVX2 const void *ScanFrom32(Search &s, size_t at) {
    return Samples(s, at) ? ScanSampled<Avx2, &ScanFrom32>(s, at) : ScanPairs<Avx2>(s, at);
}

// Bit k: byte k of the 32 at p is the one broadcast in key.
RARE_PAIR_AVX2 __attribute__((always_inline)) inline uint32_t ByteMask(const uint8_t *p,
                                                                       __m256i key) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), key)));
}

// The byte scan of the n bytes at hay (n >= 1): as the SSE2 kernel's (ByteScan16), 32 bytes a
// block, the SSE2 kernel's below 32 bytes.
RARE_PAIR_AVX2 const void *ByteScan32(const uint8_t *hay, size_t n, uint8_t byte) {
    if (n < 32) {
        return ByteBelow32(hay, n, byte);
    }
    const __m256i key = _mm256_set1_epi8(static_cast<char>(byte));
    const uint32_t first = ByteMask(hay, key);
    if (first != 0) {
        return hay + __builtin_ctz(first);
    }
    size_t at = 32 - (reinterpret_cast<uintptr_t>(hay) & 31);
    for (; at + 64 <= n; at += 64) {  // two blocks a pass, one test
        const uint32_t low = ByteMask(hay + at, key);
        const uint32_t high = ByteMask(hay + at + 32, key);
        if ((low | high) != 0) {
            return low != 0 ? hay + at + __builtin_ctz(low) : hay + at + 32 + __builtin_ctz(high);
        }
    }
    if (at + 32 <= n) {
        const uint32_t mask = ByteMask(hay + at, key);
        if (mask != 0) {
            return hay + at + __builtin_ctz(mask);
        }
        at += 32;
    }
    if (at == n) {
        return nullptr;
    }
    const size_t from = n - 32;
    const uint32_t mask = ByteMask(hay + from, key) & (0xFFFFFFFFu << (at - from));
    return mask != 0 ? hay + from + __builtin_ctz(mask) : nullptr;
}

}  // namespace

RARE_PAIR_AVX2 const void *ScanAVX2(const void *haystack, size_t n, const void *needle, size_t m) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(needle);
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan32(hay, n, x[0]);
    }
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    const PairOffsets edges = EdgePair(x, m);
    return FirstStarts<Avx2, false, &ScanFrom32>(hay, n, x, m, edges.first, edges.second,
                                                 kEarlyStarts);
}

RARE_PAIR_AVX2 const void *FindAVX2(const MemRarePairFinder &finder, const void *haystack,
                                    size_t n) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(finder.needle);
    const size_t m = finder.length;
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan32(hay, n, x[0]);
    }
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    return FirstStarts<Avx2, true, &ScanFrom32>(hay, n, x, m, finder.first, finder.second,
                                                kPreparedEarlyStarts);
}

}  // namespace rare_pair
