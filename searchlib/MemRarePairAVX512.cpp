// MemRarePair's AVX-512BW kernel: 64 starts per block (the scheme and its reads:
// MemRarePair.cpp). Compiled for AVX-512BW by its target attribute only; called only where the
// processor runs it. The last starts are a block that ends at the last start, not masked loads:
// a masked load touches no byte of its cleared lanes, but a hardware watchpoint on such a byte
// still fires, and the contract is that nothing outside the texts is read.
#include <immintrin.h>

#include "rare_pair.h"

#define RARE_PAIR_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace rare_pair {
namespace {

// The starts tested before the pair is chosen (a multiple of the block).
constexpr size_t kEarlyStarts = 2048;

// Bit k: the start k of the block has both bytes of the pair, whose first byte lies at `a` and
// whose second at `b`. Inlined into the kernel: no 64-byte value is passed between functions
// (the 32-bit ABIs do not align the stack for one).
RARE_PAIR_AVX512 __attribute__((always_inline)) inline uint64_t Block(const uint8_t *a,
                                                                      const uint8_t *b,
                                                                      __m512i first,
                                                                      __m512i second) {
    return static_cast<uint64_t>(_mm512_mask_cmpeq_epi8_mask(
        _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(a), first), _mm512_loadu_si512(b), second));
}

// Byte k is zero where the start k of the block has both bytes of the pair: (a ^ first) | (b ^
// second), the second XOR and the OR in one ternary-logic instruction. The hot loop keeps its
// tests in vector registers: the least byte of two blocks' is zero where either has a start.
RARE_PAIR_AVX512 __attribute__((always_inline)) inline __m512i Misses(const uint8_t *a,
                                                                      const uint8_t *b,
                                                                      __m512i first,
                                                                      __m512i second) {
    return _mm512_ternarylogic_epi64(_mm512_xor_si512(_mm512_loadu_si512(a), first),
                                     _mm512_loadu_si512(b), second, 0xF6);  // A | (B ^ C)
}

// The haystack's bytes from s.first to s.second + s.starts - 1 (the stream of the pair's first
// byte at every start, and d = second - first bytes on) inside one window of `width` bytes of
// the haystack: both bytes' masks from one load, each shifted to its own offset. The window
// begins at the first byte's stream, or ends at the haystack's end where that is nearer.
template <typename Mask>
inline Mask WindowStarts(const Search &s, size_t width, Mask at_first, Mask at_second,
                         size_t window) {
    const Mask starts = s.starts >= width ? static_cast<Mask>(~Mask{0})
                                          : static_cast<Mask>((Mask{1} << s.starts) - 1);
    return static_cast<Mask>((at_first >> (s.first - window)) & (at_second >> (s.second - window)) &
                             starts);
}

inline size_t WindowAt(const Search &s, size_t width) {
    return s.first < s.n - width ? s.first : s.n - width;
}

// Fewer starts than a block: one window of 64, 32 or 16 bytes where the stream fits in one and
// the haystack holds it, else the SSE2 kernel's blocks.
RARE_PAIR_AVX512 const void *ShortScan(Search &s) {
    const size_t length = s.starts + (s.second - s.first);
    if (length <= 64 && s.n >= 64) {
        const size_t window = WindowAt(s, 64);
        const __m512i bytes = _mm512_loadu_si512(s.hay + window);
        const uint64_t at_first =
            _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(s.firstByte)));
        const uint64_t at_second =
            _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(s.secondByte)));
        // The upper halves cleared before the candidates' calls: gcc's 32-bit code left them
        // dirty on this path.
        _mm256_zeroupper();
        return Candidates(s, 0, WindowStarts<uint64_t>(s, 64, at_first, at_second, window)).found;
    }
    if (length <= 32 && s.n >= 32) {
        const size_t window = WindowAt(s, 32);
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s.hay + window));
        const auto at_first = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(s.firstByte)))));
        const auto at_second = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(s.secondByte)))));
        _mm256_zeroupper();
        return Candidates(s, 0, WindowStarts<uint32_t>(s, 32, at_first, at_second, window)).found;
    }
    if (length <= 16 && s.n >= 16) {
        const size_t window = WindowAt(s, 16);
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.hay + window));
        const auto at_first = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(s.firstByte)))));
        const auto at_second = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(s.secondByte)))));
        return Candidates(s, 0, WindowStarts<uint32_t>(s, 16, at_first, at_second, window)).found;
    }
    return ScanFrom16(s, 0);
}

// The search over the starts from `at` on (at + 64 <= s.starts): a block up to where the loads
// of the first byte are aligned, then whole blocks, then the last block laid to end at the last
// start.
RARE_PAIR_AVX512 const void *ScanFrom(Search &s, size_t at) {
    const uint8_t *const a = s.hay + s.first;
    const uint8_t *const b = s.hay + s.second;
    const size_t starts = s.starts;
    const size_t aligned = at + ((0 - reinterpret_cast<uintptr_t>(a + at)) & 63);
    if (aligned != at) {
        const __m512i first = _mm512_set1_epi8(static_cast<char>(s.firstByte));
        const __m512i second = _mm512_set1_epi8(static_cast<char>(s.secondByte));
        const uint64_t mask =
            Block(a + at, b + at, first, second) & (~uint64_t{0} >> (64 - (aligned - at)));
        const Verdict verdict = Candidates(s, at, mask);
        if (verdict.done) {
            return verdict.found;
        }
        at = aligned;
    }
    while (at + 64 <= starts) {
        // Broadcast again after each check of candidates, not kept across its call (which would
        // leave them in memory, reloaded in every pass): the empty asm makes the bytes new values.
        uint32_t first_byte = s.firstByte;
        uint32_t second_byte = s.secondByte;
        __asm__("" : "+r"(first_byte), "+r"(second_byte));
        const __m512i first = _mm512_set1_epi8(static_cast<char>(first_byte));
        const __m512i second = _mm512_set1_epi8(static_cast<char>(second_byte));
        uint64_t mask = 0;
        for (; at + 128 <= starts; at += 128) {  // two blocks a pass, one test
            const __m512i low = Misses(a + at, b + at, first, second);
            const __m512i high = Misses(a + at + 64, b + at + 64, first, second);
            const __m512i both = _mm512_min_epu8(low, high);
            if (_mm512_testn_epi8_mask(both, both) != 0) {
                const auto low_mask = static_cast<uint64_t>(_mm512_testn_epi8_mask(low, low));
                mask = low_mask != 0 ? low_mask
                                     : static_cast<uint64_t>(_mm512_testn_epi8_mask(high, high));
                at += low_mask != 0 ? 0 : 64;
                break;
            }
        }
        if (mask == 0) {
            if (at + 64 > starts) {
                break;
            }
            mask = Block(a + at, b + at, first, second);
        }
        if (mask != 0) {
            const Verdict verdict = Candidates(s, at, mask);
            if (verdict.done) {
                return verdict.found;
            }
        }
        at += 64;
    }
    const __m512i first = _mm512_set1_epi8(static_cast<char>(s.firstByte));
    const __m512i second = _mm512_set1_epi8(static_cast<char>(s.secondByte));
    if (at == starts) {
        return nullptr;
    }
    // The last block ends at the last start; its starts before `at` were tested already.
    const size_t from = starts - 64;
    const uint64_t mask =
        Block(a + from, b + from, first, second) & (~static_cast<uint64_t>(0) << (at - from));
    return Candidates(s, from, mask).found;
}

}  // namespace

RARE_PAIR_AVX512 const void *ScanAVX512(const void *haystack, size_t n, const void *needle,
                                        size_t m) {
    Search s;
    const void *answer = nullptr;
    if (!Begin(s, haystack, n, needle, m, &answer)) {
        return answer;
    }
    const size_t starts = s.starts;
    if (starts < 64) {
        TakePair(s);
        return ShortScan(s);
    }
    // The first blocks (up to kEarlyStarts starts) by two bytes that need no choice of the pair:
    // a match this early (a common word) does not wait for it. The bytes are the rarer of the
    // needle's first two and the rarer of its last two (its first and last where it is shorter
    // than 4 bytes). The blocks end at the one that brings the false candidates over 4: these
    // bytes are common here. A haystack whose starts they leave fewer than a block is finished
    // by them, without the pair.
    const uint8_t *const x = s.needle;
    size_t low = 0;
    size_t high = m - 1;
    if (m >= 4) {
        low = kByteRank[x[1]] < kByteRank[x[0]] ? 1 : 0;
        high = kByteRank[x[m - 2]] < kByteRank[x[m - 1]] ? m - 2 : m - 1;
    }
    // Whole blocks of starts below kEarlyStarts: those before `end`.
    const size_t end = starts - 63 < kEarlyStarts ? starts - 63 : kEarlyStarts;
    size_t at = 0;
    int false_candidates = 0;
    while (at < end && false_candidates <= 4) {
        // Broadcast again after each check of candidates, not kept across its calls: kept, they
        // would be stored on the stack, and a 64-byte load of a store just made waits for it.
        uint32_t low_byte = x[low];
        uint32_t high_byte = x[high];
        __asm__("" : "+r"(low_byte), "+r"(high_byte));
        const __m512i low_bytes = _mm512_set1_epi8(static_cast<char>(low_byte));
        const __m512i high_bytes = _mm512_set1_epi8(static_cast<char>(high_byte));
        uint64_t mask = 0;
        for (; at < end && mask == 0; at += 64) {  // the blocks up to one with a candidate
            mask = Block(s.hay + at + low, s.hay + at + high, low_bytes, high_bytes);
        }
        if (mask == 0) {
            break;
        }
        const Verdict verdict = Candidates(s, at - 64, mask);
        if (verdict.done) {
            return verdict.found;
        }
        false_candidates += __builtin_popcountll(mask);
    }
    if (at + 64 > starts) {
        if (at == starts) {
            return nullptr;
        }
        // The last block ends at the last start; its starts before `at` were tested already.
        const size_t from = starts - 64;
        const __m512i low_bytes = _mm512_set1_epi8(static_cast<char>(x[low]));
        const __m512i high_bytes = _mm512_set1_epi8(static_cast<char>(x[high]));
        const uint64_t mask =
            Block(s.hay + from + low, s.hay + from + high, low_bytes, high_bytes) &
            (~uint64_t{0} << (at - from));
        return Candidates(s, from, mask).found;
    }
    TakePair(s);
    return ScanFrom(s, at);
}

}  // namespace rare_pair
