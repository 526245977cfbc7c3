// MemRarePair's AVX2 kernel: 32 starts per block (the scheme and its reads: MemRarePair.cpp).
// Compiled for AVX2 by its target attribute only; called only where the processor runs it.
#include <immintrin.h>

#include "rare_pair.h"

#define RARE_PAIR_AVX2 __attribute__((target("avx2")))

namespace rare_pair {
namespace {

// Bit k: the start k of the block has both bytes of the pair, whose first byte lies at `a` and
// whose second at `b`. Inlined into the kernel: no 32-byte value is passed between functions
// (the 32-bit ABIs do not align the stack for one).
RARE_PAIR_AVX2 __attribute__((always_inline)) inline uint32_t Block(const uint8_t *a,
                                                                    const uint8_t *b, __m256i first,
                                                                    __m256i second) {
    const __m256i at_a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a));
    const __m256i at_b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b));
    return static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(at_a, first), _mm256_cmpeq_epi8(at_b, second))));
}

// The search of s with its pair.
RARE_PAIR_AVX2 __attribute__((always_inline)) inline const void *ScanWithPair(Search &s) {
    const uint8_t *a = s.hay + s.first;
    const uint8_t *b = s.hay + s.second;
    const size_t starts = s.starts;
    size_t at = 0;
    while (at + 32 <= starts) {
        // Broadcast again after each check of candidates, not kept across its call (which would
        // leave them in memory, reloaded in every pass): the empty asm makes the bytes new values.
        uint32_t first_byte = s.firstByte;
        uint32_t second_byte = s.secondByte;
        __asm__("" : "+r"(first_byte), "+r"(second_byte));
        const __m256i first = _mm256_set1_epi8(static_cast<char>(first_byte));
        const __m256i second = _mm256_set1_epi8(static_cast<char>(second_byte));
        uint32_t mask = 0;
        for (; at + 64 <= starts; at += 64) {  // two blocks a pass, one test
            const uint32_t low = Block(a + at, b + at, first, second);
            const uint32_t high = Block(a + at + 32, b + at + 32, first, second);
            if ((low | high) != 0) {
                mask = low != 0 ? low : high;
                at += low != 0 ? 0 : 32;
                break;
            }
        }
        if (mask == 0) {
            if (at + 32 > starts) {
                break;
            }
            mask = Block(a + at, b + at, first, second);
        }
        if (mask != 0) {
            const Verdict verdict = Candidates(s, at, mask);
            if (verdict.done) {
                return verdict.found;
            }
            if (Rechosen(s, at + 32)) {  // on from the next block with the new pair
                a = s.hay + s.first;
                b = s.hay + s.second;
            }
        }
        at += 32;
    }
    const __m256i first = _mm256_set1_epi8(static_cast<char>(s.firstByte));
    const __m256i second = _mm256_set1_epi8(static_cast<char>(s.secondByte));
    if (at == starts) {
        return nullptr;
    }
    if (starts < 32) {
        return ScanFrom16(s, at);
    }
    // The last block ends at the last start; its starts before `at` were tested already.
    const size_t from = starts - 32;
    const uint32_t mask = Block(a + from, b + from, first, second) & (0xFFFFFFFFu << (at - from));
    return Candidates(s, from, mask).found;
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
    Search s;
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan32(static_cast<const uint8_t *>(haystack), n,
                          *static_cast<const uint8_t *>(needle));
    }
    if (!Prepare(s, haystack, n, needle, m, &answer)) {
        return answer;
    }
    return ScanWithPair(s);
}

RARE_PAIR_AVX2 const void *FindAVX2(const MemRarePairFinder &finder, const void *haystack,
                                    size_t n) {
    Search s;
    const void *answer = nullptr;
    if (finder.length == 1 && n != 0) {
        return ByteScan32(static_cast<const uint8_t *>(haystack), n,
                          *static_cast<const uint8_t *>(finder.needle));
    }
    if (!BeginPrepared(s, finder, haystack, n, &answer)) {
        return answer;
    }
    return ScanWithPair(s);
}

}  // namespace rare_pair
