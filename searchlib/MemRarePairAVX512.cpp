// MemRarePair's AVX-512BW kernel: 64 starts per block (the scheme and its reads:
// MemRarePair.cpp). Compiled for AVX-512BW by its target attribute only; called only where the
// processor runs it. The last starts are a block that ends at the last start, not masked loads:
// a masked load touches no byte of its cleared lanes, but a hardware watchpoint on such a byte
// still fires, and the contract is that nothing outside the texts is read.
#include <immintrin.h>

#include "rare_pair.h"

#define RARE_PAIR_AVX512 __attribute__((target("avx512f,avx512bw")))
#define RARE_PAIR_AVX512VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define RARE_PAIR_TARGET RARE_PAIR_AVX512
#include "pair_loop.h"

#include "avx2_traits.h"  // after pair_loop.h, whose macros it takes

namespace rare_pair {
namespace {

// The AVX-512BW instructions of the blocks' loop (pair_loop.h). Inlined into the kernel: no
// 64-byte value is passed between functions (the 32-bit ABIs do not align the stack for one).
// A block's test is its misses, (a ^ first) | (b ^ second), the second XOR and the OR in one
// ternary-logic instruction, zero where a start passes; two blocks' merged by their minimum, and
// read by a test into a mask register, not compares into them (this processor runs those at half
// their rate or less): the hot loop keeps its tests in vector registers.
struct Avx512 {
    static constexpr size_t kWidth = 64;
    static constexpr size_t kBlocks = 4;
    static constexpr bool kAlignedStream = true;
    using Vec = __m512i;
    using Mask = uint64_t;
    static RARE_PAIR_INLINE Vec Splat(uint8_t byte) {
        return _mm512_set1_epi8(static_cast<char>(byte));
    }
    // Zero where a start passes: the block's misses.
    static RARE_PAIR_INLINE Vec Tested(const uint8_t *a, const uint8_t *b, Vec first, Vec second) {
        return Misses(a, b, first, second);
    }
    static RARE_PAIR_INLINE Vec Misses(const uint8_t *a, const uint8_t *b, Vec first, Vec second) {
        return _mm512_ternarylogic_epi64(_mm512_xor_si512(_mm512_loadu_si512(a), first),
                                         _mm512_loadu_si512(b), second, 0xF6);  // A | (B ^ C)
    }
    // The misses x, and where the bytes at p are not the byte: one ternary-logic instruction.
    static RARE_PAIR_INLINE Vec With(Vec x, const uint8_t *p, Vec byte) {
        return _mm512_ternarylogic_epi64(x, _mm512_loadu_si512(p), byte, 0xF6);  // A | (B ^ C)
    }
    static RARE_PAIR_INLINE Vec Merged(Vec x, Vec y) { return _mm512_min_epu8(x, y); }
    static RARE_PAIR_INLINE Mask Starts(Vec x) {
        return static_cast<Mask>(_mm512_testn_epi8_mask(x, x));
    }
    static RARE_PAIR_INLINE bool Any(Vec x) { return _mm512_testn_epi8_mask(x, x) != 0; }
    static const void *Narrower(Search &s, size_t at) { return ScanFrom16(s, at); }
};

// Byte k is k.
RARE_PAIR_AVX512 __attribute__((always_inline)) inline __m512i Iota() {
    return _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46,
                           45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28,
                           27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                           9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}
RARE_PAIR_AVX512 __attribute__((always_inline)) inline __m512i ShiftIndices(const Search &s) {
    auto d = static_cast<uint32_t>(s.second - s.first);
    __asm__("" : "+r"(d));
    return _mm512_add_epi8(Iota(), _mm512_set1_epi8(static_cast<char>(d)));
}

// The search over the starts from `at` on (at + 64 <= s.starts), AVX-512BW: the blocks' loop.
RARE_PAIR_AVX512 const void *ScanFrom(Search &s, size_t at) {
    return Samples(s, at) ? ScanSampled<Avx512, &ScanFrom>(s, at) : ScanPairs<Avx512>(s, at);
}

// Byte k is zero where the start k of the block `now` has both bytes of the pair: the second
// byte's stream taken from `now` and `next` by the permute's indices.
RARE_PAIR_AVX512VBMI __attribute__((always_inline)) inline __m512i ShiftedMisses(
    __m512i now, __m512i next, __m512i shift, const PairBytes<Avx512> &bytes) {
    return _mm512_ternarylogic_epi64(_mm512_xor_si512(now, bytes.first),
                                     _mm512_permutex2var_epi8(now, shift, next), bytes.second,
                                     0xF6);  // A | (B ^ C)
}

// The search over the starts from `at` on (at + 64 <= s.starts), AVX-512VBMI: four blocks a pass
// by one aligned load each. The second byte's stream is the first's d = second - first bytes on
// (d < 32): a block's and the next block's loads, permuted by the indices d..d+63 (two sources,
// 128 bytes), give it, with no load that splits a cache line. A pass reads the first byte's
// stream from a + at to a + at + 319: inside the haystack while at + 256 <= n - first - 64
// (n - first >= s.starts + d >= 64).
RARE_PAIR_AVX512VBMI const void *ScanFromVBMI(Search &s, size_t at) {
    if (Samples(s, at)) {
        return ScanSampled<Avx512, &ScanFromVBMI>(s, at);
    }
    for (;;) {  // once per pair: a pair chosen anew begins again at its stream's alignment
        if (s.second - s.first >= 32 || s.tested != 2) {
            // a long needle's pair, too far apart for the permute, or a wider filter
            return ScanFrom(s, at);
        }
        const Verdict head = ScanToAligned<Avx512>(s, &at);
        if (head.done) {
            return head.found;
        }
        const uint8_t *const a = s.hay + s.first;
        const size_t stream_end = s.n - s.first - 64;
        const size_t end = s.starts < stream_end ? s.starts : stream_end;
        if (at + 256 > end) {
            return ScanRest<Avx512>(s,
                                    at);  // not one pass: the first block's load would pass the end
        }
        PairBytes<Avx512> bytes = Broadcast<Avx512>(s);
        __m512i shift = ShiftIndices(s);
        __m512i v0 = _mm512_load_si512(a + at);
        bool rechosen = false;
        for (; at + 256 <= end; at += 256) {
            __m512i v1 = _mm512_load_si512(a + at + 64);
            __m512i v2 = _mm512_load_si512(a + at + 128);
            __m512i v3 = _mm512_load_si512(a + at + 192);
            __m512i v4 = _mm512_load_si512(a + at + 256);
            // Each block loaded once, into a register: the compiler would otherwise fold the
            // loads into the operands of both of a block's uses, and load it twice.
            __asm__("" : "+v"(v1), "+v"(v2), "+v"(v3), "+v"(v4));
            const __m512i x0 = ShiftedMisses(v0, v1, shift, bytes);
            const __m512i x1 = ShiftedMisses(v1, v2, shift, bytes);
            const __m512i x2 = ShiftedMisses(v2, v3, shift, bytes);
            const __m512i x3 = ShiftedMisses(v3, v4, shift, bytes);
            v0 = v4;
            const __m512i tests[4] = {x0, x1, x2, x3};
            if (AnyStart<Avx512>(tests)) {
                const Verdict verdict = PassCandidates<Avx512>(s, at, tests);
                if (verdict.done) {
                    return verdict.found;
                }
                if (Rechosen(s, at + 256)) {
                    at += 256;
                    rechosen = true;
                    break;
                }
                bytes = Broadcast<Avx512>(s);
                shift = ShiftIndices(s);
                v0 = _mm512_load_si512(a + at + 256);
            }
        }
        if (!rechosen) {
            return ScanRest<Avx512>(s, at);
        }
    }
}

// The hand-over from the first blocks: the starts from `at` on (at < starts, starts >= 64) by the
// pair, `work` bytes compared in checking candidates so far.
template <const void *(*From)(Search &, size_t), Chooser Choose>
RARE_PAIR_AVX512 __attribute__((noinline)) const void *PairFrom(const uint8_t *hay, size_t n,
                                                                const uint8_t *x, size_t m,
                                                                size_t at, size_t work) {
    Search s = Started(hay, n, x, m, work);
    TakePair(s, Choose);
    return at + 64 <= s.starts ? From(s, at) : ScanRest<Avx512>(s, at);
}

// Whether the m bytes at h are the needle's (m >= 4), inline, and the bytes compared to tell:
// two loads of each text that overlap (8, 16 or 32 bytes by m), the first at its start, the last
// ending at its last byte; past 64 bytes, 64-byte pieces up to the first that differs, the last
// one ending at the last byte. Reads h and x bytes 0 to m - 1 only.
RARE_PAIR_AVX512 __attribute__((always_inline)) inline Compared SameBytes(const uint8_t *h,
                                                                          const uint8_t *x,
                                                                          size_t m) {
    if (m <= 16) {
        return {ShortNeedleAt(h, x, m), m};
    }
    if (m <= 32) {
        const auto *hl = reinterpret_cast<const __m128i *>(h);
        const auto *xl = reinterpret_cast<const __m128i *>(x);
        const auto *hr = reinterpret_cast<const __m128i *>(h + m - 16);
        const auto *xr = reinterpret_cast<const __m128i *>(x + m - 16);
        const __m128i differ =
            _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(hl), _mm_loadu_si128(xl)),
                         _mm_xor_si128(_mm_loadu_si128(hr), _mm_loadu_si128(xr)));
        return {_mm_testz_si128(differ, differ) != 0, m};
    }
    if (m <= 64) {
        const auto *hl = reinterpret_cast<const __m256i *>(h);
        const auto *xl = reinterpret_cast<const __m256i *>(x);
        const auto *hr = reinterpret_cast<const __m256i *>(h + m - 32);
        const auto *xr = reinterpret_cast<const __m256i *>(x + m - 32);
        const __m256i differ =
            _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(hl), _mm256_loadu_si256(xl)),
                            _mm256_xor_si256(_mm256_loadu_si256(hr), _mm256_loadu_si256(xr)));
        return {_mm256_testz_si256(differ, differ) != 0, m};
    }
    for (size_t k = 0;; k += 64) {
        k = k + 64 > m ? m - 64 : k;
        if (_mm512_cmpneq_epi8_mask(_mm512_loadu_si512(h + k), _mm512_loadu_si512(x + k)) != 0) {
            return {false, k + 64};
        }
        if (k + 64 == m) {
            return {true, m};
        }
    }
}

// The needle's bytes that the first blocks test, broadcast: at offsets low, middle and high.
struct FirstBytes {
    __m512i low;
    __m512i middle;
    __m512i high;
};

// Byte k is zero where the start k of the block at h has the needle's bytes at low and high, and
// where Exact, at middle too: (bytes at low XOR its byte) OR (at high XOR its) OR ..., by XOR and
// ternary-logic instructions, not compares into mask registers (this processor runs those at
// half their rate or less).
template <bool Exact>
RARE_PAIR_AVX512 __attribute__((always_inline)) inline __m512i FirstMisses(
    const uint8_t *h, size_t low, size_t middle, size_t high, const FirstBytes &bytes) {
    const __m512i both = Avx512::Misses(h + low, h + high, bytes.low, bytes.high);
    if (!Exact) {
        return both;
    }
    return _mm512_ternarylogic_epi64(both, _mm512_loadu_si512(h + middle), bytes.middle,
                                     0xF6);  // A | (B ^ C)
}

// Bit k: the start k of the block at h passes (FirstMisses).
template <bool Exact>
RARE_PAIR_AVX512 __attribute__((always_inline)) inline uint64_t FirstBlock(
    const uint8_t *h, size_t low, size_t middle, size_t high, const FirstBytes &bytes) {
    const __m512i misses = FirstMisses<Exact>(h, low, middle, high, bytes);
    return static_cast<uint64_t>(_mm512_testn_epi8_mask(misses, misses));
}

// The first blocks, up to kEarlyStarts starts, by bytes of the needle that need no choice of the
// pair: a match this early (a common word) does not wait for it. Exact (m = 3): every byte of
// the needle, at offsets 0, m / 2 and m - 1, so that a start that passes is a match. Else the
// rarer of the needle's first two bytes and the rarer of its last two, and a start that passes
// is compared with the needle; the fifth false one ends these blocks (the bytes are common
// here), and the pair takes over at the start after it. A haystack with fewer starts left than
// a block is finished by its last block, laid to end at the last start. Reads: each block's
// loads end at most at hay + (starts - 1) + (m - 1) = hay + n - 1.
template <bool Exact, const void *(*From)(Search &, size_t), Chooser Choose>
RARE_PAIR_AVX512 __attribute__((noinline)) const void *FirstBlocks(const uint8_t *hay, size_t n,
                                                                   const uint8_t *x, size_t m) {
    const size_t starts = n - m + 1;
    size_t low = 0;
    size_t middle = m / 2;
    size_t high = m - 1;
    if (!Exact) {
        // Branches, not selects (the empty volatile asm keeps them): predicted, they let the
        // loads of the haystack begin before the ranks are read.
        if (kByteRank[x[1]] < kByteRank[x[0]]) {
            __asm__ volatile("");
            low = 1;
        }
        if (kByteRank[x[m - 2]] < kByteRank[x[m - 1]]) {
            __asm__ volatile("");
            high = m - 2;
        }
    }
    const FirstBytes bytes = {_mm512_set1_epi8(static_cast<char>(x[low])),
                              _mm512_set1_epi8(static_cast<char>(x[middle])),
                              _mm512_set1_epi8(static_cast<char>(x[high]))};
    // Whole blocks of starts below kEarlyStarts: those before `end`.
    const size_t end = starts - 63 < kEarlyStarts ? starts - 63 : kEarlyStarts;
    size_t work = 0;
    size_t false_candidates = 0;
    // The first block ends where the loads at low reach a 64-byte boundary: from there on each
    // of them reads one cache line.
    size_t at = (0 - reinterpret_cast<uintptr_t>(hay + low)) & 63;
    size_t base = 0;
    uint64_t mask =
        at == 0 ? 0 : FirstBlock<Exact>(hay, low, middle, high, bytes) & ~(~uint64_t{0} << at);
    for (;;) {
        // The blocks up to one with a candidate, two a pass by one test of their least bytes.
        while (mask == 0 && at < end) {
            base = at;
            const __m512i misses = FirstMisses<Exact>(hay + at, low, middle, high, bytes);
            if (at + 64 < end) {
                const __m512i next = FirstMisses<Exact>(hay + at + 64, low, middle, high, bytes);
                const __m512i least = _mm512_min_epu8(misses, next);
                if (_mm512_testn_epi8_mask(least, least) == 0) {
                    at += 128;
                    continue;
                }
            }
            mask = static_cast<uint64_t>(_mm512_testn_epi8_mask(misses, misses));
            at += 64;
        }
        if (mask == 0) {
            if (at + 64 <= starts) {
                return PairFrom<From, Choose>(hay, n, x, m, at, work);
            }
            if (at == starts) {
                return nullptr;
            }
            base = starts - 64;  // the last block, its starts before `at` masked off
            mask = FirstBlock<Exact>(hay + base, low, middle, high, bytes) &
                   (~uint64_t{0} << (at - base));
            at = starts;
            if (mask == 0) {
                return nullptr;
            }
        }
        if (Exact) {
            return hay + base + static_cast<size_t>(__builtin_ctzll(mask));
        }
        for (; mask != 0; mask &= mask - 1) {
            const size_t start = base + static_cast<size_t>(__builtin_ctzll(mask));
            const Compared compared = SameBytes(hay + start, x, m);
            if (compared.equal) {
                return hay + start;
            }
            work += compared.bytes;
            if (++false_candidates > kEarlyFalses) {
                return start + 1 < starts ? PairFrom<From, Choose>(hay, n, x, m, start + 1, work)
                                          : nullptr;
            }
        }
    }
}

// The byte scan of the n bytes at hay (n >= 1), 64 bytes a block: the first block at hay,
// unaligned; then aligned blocks, four a pass, each XORed with the byte (zero where it is), their
// least bytes tested for a zero once; the last block laid to end at the last byte, its bytes
// already tested masked off. Below 64 bytes, two 32-byte loads that overlap, or the SSE2 kernel's
// shorter loads.
RARE_PAIR_AVX512 __attribute__((always_inline)) inline const void *ByteScan64(const uint8_t *hay,
                                                                              size_t n,
                                                                              uint8_t byte) {
    if (n < 64) {
        if (n < 32) {
            return ByteBelow32(hay, n, byte);
        }
        const __m256i key = _mm256_set1_epi8(static_cast<char>(byte));
        const auto head = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay)), key)));
        const auto tail = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay + n - 32)), key)));
        if (head != 0) {
            return hay + __builtin_ctz(head);
        }
        return tail != 0 ? hay + n - 32 + __builtin_ctz(tail) : nullptr;
    }
    // The first 32 bytes by a compare into a vector and its byte mask, which return a near byte
    // (a common byte's, a few bytes on) sooner than a compare into a mask register.
    const __m256i near = _mm256_set1_epi8(static_cast<char>(byte));
    const auto head = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay)), near)));
    if (head != 0) {
        return hay + __builtin_ctz(head);
    }
    const __m512i key = _mm512_set1_epi8(static_cast<char>(byte));
    const auto first = static_cast<uint64_t>(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(hay), key));
    if (first != 0) {
        return hay + __builtin_ctzll(first);
    }
    size_t at = 64 - (reinterpret_cast<uintptr_t>(hay) & 63);
    for (; at + 256 <= n; at += 256) {
        const __m512i x0 = _mm512_xor_si512(_mm512_load_si512(hay + at), key);
        const __m512i x1 = _mm512_xor_si512(_mm512_load_si512(hay + at + 64), key);
        const __m512i x2 = _mm512_xor_si512(_mm512_load_si512(hay + at + 128), key);
        const __m512i x3 = _mm512_xor_si512(_mm512_load_si512(hay + at + 192), key);
        const __m512i tests[4] = {x0, x1, x2, x3};
        if (AnyStart<Avx512>(tests)) {
            for (size_t k = 0;; ++k) {
                const uint64_t mask = Avx512::Starts(tests[k]);
                if (mask != 0) {
                    return hay + at + 64 * k + __builtin_ctzll(mask);
                }
            }
        }
    }
    for (; at + 64 <= n; at += 64) {
        const auto mask =
            static_cast<uint64_t>(_mm512_cmpeq_epi8_mask(_mm512_load_si512(hay + at), key));
        if (mask != 0) {
            return hay + at + __builtin_ctzll(mask);
        }
    }
    if (at == n) {
        return nullptr;
    }
    const size_t from = n - 64;
    const uint64_t mask =
        static_cast<uint64_t>(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(hay + from), key)) &
        (~uint64_t{0} << (at - from));
    return mask != 0 ? hay + from + __builtin_ctzll(mask) : nullptr;
}

// A haystack of fewer starts is searched by 32-byte blocks (FirstStarts with the AVX2 traits,
// compiled here for this kernel's instructions): for lines of 40 to 120 bytes, each its own call,
// one or two 64-byte blocks and their branches on the length cost more than the loop over a few
// 32-byte blocks (three quarters of the cycles per line, measured here). Also where AtFirstStart
// begins to be asked.
constexpr size_t kShortStarts = kFirstStartCompared;

// The AVX-512 kernels but for their scans over whole blocks (`From`) and their choice of the
// pair (`Choose`).
template <const void *(*From)(Search &, size_t), Chooser Choose>
RARE_PAIR_AVX512 inline const void *ScanWith(const void *haystack, size_t n, const void *needle,
                                             size_t m) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(needle);
    const void *answer = nullptr;
    if (m == 1 && n != 0) {
        return ByteScan64(hay, n, x[0]);
    }
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    if (n - m + 1 < kShortStarts) {
        const PairOffsets edges = EdgePair(x, m);
        return FirstStarts<Avx2, false>(hay, n, x, m, edges.first, edges.second, kEarlyStarts);
    }
    if (m == 2) {
        // The pair is the whole needle, known without the table: whole blocks from the first
        // start, the first start that passes returned. Counting a common pair's overlapping
        // matches, each a few bytes on, this takes fewer cycles than the first blocks' alignment
        // block and passes of two.
        return FirstStarts<Avx512, false, From>(hay, n, x, m, 0, 1, kEarlyStarts);
    }
    if (AtFirstStart(hay, x, m)) {
        return hay;
    }
    return m == 3 ? FirstBlocks<true, From, Choose>(hay, n, x, m)
                  : FirstBlocks<false, From, Choose>(hay, n, x, m);
}

// The AVX-512 kernels' search with a prepared needle: its pair from the first start on (the
// first blocks exist to spare a short search the choice of the pair, which is made already).
template <const void *(*From)(Search &, size_t)>
RARE_PAIR_AVX512 inline const void *FindWith(const MemRarePairFinder &finder, const void *haystack,
                                             size_t n) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(finder.needle);
    const size_t m = finder.length;
    if (m == 1 && n != 0) {
        return ByteScan64(hay, n, x[0]);
    }
    const void *answer = nullptr;
    if (AnsweredAtOnce(hay, n, m, &answer)) {
        return answer;
    }
    if (n - m + 1 < kShortStarts) {
        return FirstStarts<Avx2, true>(hay, n, x, m, finder.first, finder.second,
                                       kPreparedEarlyStarts);
    }
    // The first few hundred starts by whole blocks from the first start, not the alignment head
    // and the passes of four that a long haystack pays back.
    return FirstStarts<Avx512, true, From>(hay, n, x, m, finder.first, finder.second,
                                           kPreparedEarlyStarts);
}

// Half of v (0: the low one), by an extract that zeroes the lanes it leaves out: the plain
// extract and cast leave them undefined, which gcc 12 takes for a read of an uninitialised value.
RARE_PAIR_AVX512 __attribute__((always_inline)) inline __m256i Half(__m512i v, int which) {
    return which == 0 ? _mm512_maskz_extracti64x4_epi64(0xF, v, 0)
                      : _mm512_maskz_extracti64x4_epi64(0xF, v, 1);
}

// The least key of the 32 16-bit lanes (PHMINPOSUW over their minima).
RARE_PAIR_AVX512 __attribute__((always_inline)) inline uint32_t LeastKey(__m512i keys) {
    const __m256i half = _mm256_min_epu16(Half(keys, 0), Half(keys, 1));
    const __m128i quarter =
        _mm_min_epu16(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(quarter))) & 0xFFFF;
}

}  // namespace

// The window's bytes in one vector: one 32-byte load, or, for a shorter needle, two loads of 16,
// 8, 4 or 2 bytes (w) that overlap, the first at its start and the last ending at its last byte,
// side by side and put in order by a byte permute (byte k < w from the first, byte k >= w at
// k + 2w - m of the two). Their ranks by two-source permutes of the table, 128 entries each, the
// byte's top bit choosing between them; bytes past the window rank 255. Keys rank * 256 + offset
// in 16-bit lanes, the least and the least after it by minima and PHMINPOSUW: the keys and so the
// answer are ChoosePair's.
RARE_PAIR_AVX512VBMI void ChoosePairVBMI(const uint8_t *needle, size_t m, size_t *first,
                                         size_t *second) {
    if (m <= 2 || m > kLongNeedle) {
        ChoosePair(needle, m, first, second);
        return;
    }
    const __m512i iota = Iota();
    __m512i bytes;
    if (m >= kPairWindow) {
        bytes =
            _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(needle)));
    } else {
        size_t w = 2;
        __m128i two;
        if (m >= 16) {
            w = 16;
            two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(needle));
        } else if (m >= 8) {
            w = 8;
            two = _mm_set_epi64x(static_cast<int64_t>(Load64(needle + m - 8)),
                                 static_cast<int64_t>(Load64(needle)));
        } else if (m >= 4) {
            w = 4;
            two = _mm_set_epi32(0, 0, static_cast<int32_t>(Load32(needle + m - 4)),
                                static_cast<int32_t>(Load32(needle)));
        } else {
            two = _mm_cvtsi32_si128(static_cast<int32_t>(
                Load16(needle) | (static_cast<uint32_t>(Load16(needle + m - 2)) << 16)));
        }
        __m512i both = _mm512_zextsi128_si512(two);
        if (w == 16) {
            both = _mm512_inserti32x4(
                both, _mm_loadu_si128(reinterpret_cast<const __m128i *>(needle + m - 16)), 1);
        }
        const __m512i order = _mm512_mask_add_epi8(
            iota, _mm512_cmpge_epu8_mask(iota, _mm512_set1_epi8(static_cast<char>(w))), iota,
            _mm512_set1_epi8(static_cast<char>(2 * w - m)));
        bytes = _mm512_permutex2var_epi8(both, order, both);
    }
    const auto *table = reinterpret_cast<const __m512i *>(kByteRank);
    const __m512i low =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table), bytes, _mm512_loadu_si512(table + 1));
    const __m512i high = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 2), bytes,
                                                  _mm512_loadu_si512(table + 3));
    const size_t window = m < kPairWindow ? m : kPairWindow;
    const __m512i ranks = _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high);
    const __m512i windowed = _mm512_mask_mov_epi8(_mm512_set1_epi8(static_cast<char>(0xFF)),
                                                  (uint64_t{1} << window) - 1, ranks);
    const __m512i keys =
        _mm512_or_si512(_mm512_slli_epi16(_mm512_cvtepu8_epi16(Half(windowed, 0)), 8),
                        _mm512_cvtepu8_epi16(Half(iota, 0)));
    const uint32_t least = LeastKey(keys);
    const uint32_t next = LeastKey(_mm512_mask_mov_epi16(
        keys, _mm512_cmpeq_epi16_mask(keys, _mm512_set1_epi16(static_cast<int16_t>(least))),
        _mm512_set1_epi16(-1)));
    *first = least & 0xFF;
    *second = next & 0xFF;
}

RARE_PAIR_AVX512 const void *ScanAVX512(const void *haystack, size_t n, const void *needle,
                                        size_t m) {
    return ScanWith<&ScanFrom, &ChoosePair>(haystack, n, needle, m);
}

RARE_PAIR_AVX512VBMI const void *ScanAVX512VBMI(const void *haystack, size_t n, const void *needle,
                                                size_t m) {
    return ScanWith<&ScanFromVBMI, &ChoosePairVBMI>(haystack, n, needle, m);
}

RARE_PAIR_AVX512 const void *FindAVX512(const MemRarePairFinder &finder, const void *haystack,
                                        size_t n) {
    return FindWith<&ScanFrom>(finder, haystack, n);
}

RARE_PAIR_AVX512VBMI const void *FindAVX512VBMI(const MemRarePairFinder &finder,
                                                const void *haystack, size_t n) {
    return FindWith<&ScanFromVBMI>(finder, haystack, n);
}

}  // namespace rare_pair
