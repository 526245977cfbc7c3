// MemRarePair's SSE2 kernel: 16 starts per block (the scheme and its reads: MemRarePair.cpp).
#include <emmintrin.h>

#include "rare_pair.h"

namespace rare_pair {

namespace {

// Bit k: the start k of the block has both bytes of the pair, whose first byte lies at `a` and
// whose second at `b`.
inline uint32_t Block(const uint8_t *a, const uint8_t *b, __m128i first, __m128i second) {
    const __m128i at_a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
    const __m128i at_b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
    return static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(at_a, first), _mm_cmpeq_epi8(at_b, second))));
}

// The search of s with its pair.
inline const void *ScanWithPair(Search &s) {
    if (s.starts < 32) {
        return ScanFrom16(s, 0);
    }
    // The first block ends where the loads of the pair's first byte reach a 16-byte boundary:
    // from there on each of them is aligned, one cache line.
    const uint8_t *const a = s.hay + s.first;
    const size_t aligned = (0 - reinterpret_cast<uintptr_t>(a)) & 15;
    if (aligned != 0) {
        const __m128i first = _mm_set1_epi8(static_cast<char>(s.firstByte));
        const __m128i second = _mm_set1_epi8(static_cast<char>(s.secondByte));
        const uint32_t mask = Block(a, s.hay + s.second, first, second) & ((1u << aligned) - 1);
        const Verdict verdict = Candidates(s, 0, mask);
        if (verdict.done) {
            return verdict.found;
        }
    }
    return ScanFrom16(s, aligned);
}

}  // namespace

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
    for (; at + 64 <= n; at += 64) {
        const __m128i a = at_byte(at);
        const __m128i b = at_byte(at + 16);
        const __m128i c = at_byte(at + 32);
        const __m128i d = at_byte(at + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
            const uint64_t low = static_cast<uint32_t>(_mm_movemask_epi8(a)) |
                                 (static_cast<uint32_t>(_mm_movemask_epi8(b)) << 16);
            const uint64_t high = static_cast<uint32_t>(_mm_movemask_epi8(c)) |
                                  (static_cast<uint32_t>(_mm_movemask_epi8(d)) << 16);
            return low != 0 ? hay + at + __builtin_ctzll(low)
                            : hay + at + 32 + __builtin_ctzll(high);
        }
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
    Search s;
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan16(static_cast<const uint8_t *>(haystack), n,
                          *static_cast<const uint8_t *>(needle));
    }
    if (!Prepare(s, haystack, n, needle, m, &answer)) {
        return answer;
    }
    return ScanWithPair(s);
}

const void *FindSSE2(const MemRarePairFinder &finder, const void *haystack, size_t n) {
    Search s;
    const void *answer = nullptr;
    if (finder.length == 1 && n != 0) {
        return ByteScan16(static_cast<const uint8_t *>(haystack), n,
                          *static_cast<const uint8_t *>(finder.needle));
    }
    if (!BeginPrepared(s, finder, haystack, n, &answer)) {
        return answer;
    }
    return ScanWithPair(s);
}

const void *ScanFrom16(Search &s, size_t at) {
    const uint8_t *a = s.hay + s.first;
    const uint8_t *b = s.hay + s.second;
    const size_t starts = s.starts;
    while (at + 16 <= starts) {
        // Broadcast again after each check of candidates, not kept across its call (which would
        // leave them in memory, reloaded in every pass): the empty asm makes the bytes new values.
        uint32_t first_byte = s.firstByte;
        uint32_t second_byte = s.secondByte;
        __asm__("" : "+r"(first_byte), "+r"(second_byte));
        const __m128i first = _mm_set1_epi8(static_cast<char>(first_byte));
        const __m128i second = _mm_set1_epi8(static_cast<char>(second_byte));
        uint32_t mask = 0;
        for (; at + 32 <= starts; at += 32) {  // two blocks a pass, one test
            const uint32_t low = Block(a + at, b + at, first, second);
            const uint32_t high = Block(a + at + 16, b + at + 16, first, second);
            if ((low | high) != 0) {
                mask = low != 0 ? low : high;
                at += low != 0 ? 0 : 16;
                break;
            }
        }
        if (mask == 0) {
            if (at + 16 > starts) {
                break;
            }
            mask = Block(a + at, b + at, first, second);
        }
        if (mask != 0) {
            const Verdict verdict = Candidates(s, at, mask);
            if (verdict.done) {
                return verdict.found;
            }
            if (Rechosen(s, at + 16)) {  // on from the next block with the new pair
                a = s.hay + s.first;
                b = s.hay + s.second;
            }
        }
        at += 16;
    }
    if (at == starts) {
        return nullptr;
    }
    if (starts < 16) {
        return ScalarFrom(s, at);
    }
    // The last block ends at the last start; its starts before `at` were tested already.
    const size_t from = starts - 16;
    const __m128i first = _mm_set1_epi8(static_cast<char>(s.firstByte));
    const __m128i second = _mm_set1_epi8(static_cast<char>(s.secondByte));
    const uint32_t mask = Block(a + from, b + from, first, second) & (0xFFFFu << (at - from));
    return Candidates(s, from, mask).found;
}

}  // namespace rare_pair
