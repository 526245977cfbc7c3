// InstrQV: the pattern's first two bytes as one 16-bit pair, looked for 16 source bytes per step.
//
// A SIMD candidate filter of the kind Wojciech Mula describes for substring search (compare the
// text with the pattern's leading bytes, verify the few places that match), here with the first
// two bytes as one 16-bit lane: a compare of the block's eight 16-bit lanes with the pair finds
// it at the block's even offsets, the same compare on the 16 bytes that start one byte later (the
// companion) finds it at the odd offsets, and a byte compare with zero finds the NUL. A block
// with none of the three is passed over; in a block with any, each offset where the pair starts
// is a candidate, taken by lowest set bit and verified by one masked 4-byte compare of pattern
// bytes 2 to 5 and, for a pattern of six bytes or more, a byte compare from its byte 6 on. A
// one-byte pattern takes a plain scan of 16-byte blocks.
//
// Why it is built this way. Passing over a block costs two loads, two pair compares, the NUL
// compare, two ORs and one mask extraction: eight operations of the processor's vector side, which
// issues about four a cycle, so a block takes two cycles where its two loads alone take about 1.3
// (measured on an AMD Zen core; compare/instrqv_cycles). The scan is an asm statement, so that no
// compiler adds a register copy to those eight. Its NUL compare takes as its zero the hit vector
// of an earlier block, which is zero whenever the scan goes on: no zero register to keep, and,
// unlike a compare with the even compare result, no 0xFF of the pair taken for a NUL and so one
// scan for every pattern. Two blocks per pass, each with a hit vector of its own, keep that reuse
// from chaining one block's operations to the next block's, and leave both pair compares of a
// block that hits in registers, so that its candidates are known at once: where the pair is
// common (searchbed's TestSubX), a hit block costs mostly the mispredicted branch out of the scan,
// and the sooner its candidates are known the less that costs.
//
// Why the reads are safe. The first block is read at the source itself, every later one on a
// 16-byte boundary with its companion one byte further, so no byte before the source is read. A
// block is read only after the one before it held no NUL: the last one read holds the NUL, and its
// companion ends at most 16 bytes past it (the first block ends 16 bytes past the source's first
// byte). The candidates are cut at the block's first NUL, and a candidate's pair bytes are not
// NUL, so its 4-byte check ends at most 3 bytes past the NUL; the byte compare stops at the first
// difference, at the source's NUL at the latest. The pattern is read in bytes 0 and 1, then 2 to 5
// (the ones past its NUL masked off), then from byte 6 up to its NUL; an empty pattern in its byte
// 0 alone, a one-byte one in bytes 0 and 1.

// GCC pads jump targets and loop heads at -O3. The scan loop is the asm statement, which that
// padding does not reach, and the routine's size is part of the test bed's report: jump targets
// go unpadded; loop heads too on 32-bit x86, where their padding would take the routine past 450
// bytes. On x86-64 the candidate and byte-compare loops keep theirs, so that neither straddles a
// 64-byte fetch line (a fifth slower on texts where every block's candidates reach the byte
// compare).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#pragma GCC optimize("align-jumps=1", "align-labels=1")
#elif defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("align-loops=1", "align-jumps=1", "align-labels=1")
#endif

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "instrqv_scan.h"
#include "searchlib.h"

namespace {

using Byte = unsigned char;

inline __attribute__((always_inline)) uint32_t Load32(const Byte *at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline __attribute__((always_inline)) __m128i Load16(const Byte *at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

inline __attribute__((always_inline)) uint32_t MaskOf(__m128i compared) {
    return static_cast<uint32_t>(_mm_movemask_epi8(compared));
}

inline __attribute__((always_inline)) uint32_t LowestBit(uint32_t mask) {
    return static_cast<uint32_t>(__builtin_ctz(mask));
}

}  // namespace

// On ELF targets on a 64-byte boundary, so that the scan loop lies at the same place within the
// processor's 64-byte fetch lines in every program: how many it spans changes its speed by a
// sixth. Windows programs keep the 16-byte default: their code sizes are read up to the next
// symbol, and the linker's fill before a 64-byte boundary would count into the routine before.
#if defined(__ELF__)
#define INSTRQV_ALIGNMENT __attribute__((aligned(64)))
#else
#define INSTRQV_ALIGNMENT
#endif

INSTRQV_ALIGNMENT uint32_t InstrQV(int32_t /*start*/, const char *source_text,
                                   const char *pattern_text, int32_t /*mode*/) {
    const Byte *source = reinterpret_cast<const Byte *>(source_text);
    const Byte *pattern = reinterpret_cast<const Byte *>(pattern_text);
    if (pattern[0] == 0) {
        return 0;  // empty pattern: nothing past its NUL is read
    }
    uint16_t pair;
    std::memcpy(&pair, pattern, sizeof pair);  // byte 0 low, byte 1 high
    const Byte *block = source;
    const bool single = (pair >> 8) == 0;
    // The pair in each 16-bit lane; a one-byte pattern's byte in each byte lane.
    const __m128i pairs =
        _mm_set1_epi32(static_cast<int>(pair * 0x10001u * (single ? 0x101u : 1u)));
    if (__builtin_expect(single, 0)) {
        // 16 bytes at a time at the source's own alignment, up to the block holding the NUL or
        // the first match. A byte equal to its own compare byte is marked: a NUL, or a 0xFF that
        // matched; the first match counts if no mark lies below it.
        __m128i match;
        __m128i marked;
        do {
            const __m128i bytes = Load16(block);
            match = _mm_cmpeq_epi8(bytes, pairs);
            marked = _mm_cmpeq_epi8(bytes, match);
            block += 16;
        } while (MaskOf(_mm_or_si128(match, marked)) == 0);
        const uint32_t marks = MaskOf(marked);
        const uint32_t first = MaskOf(match) & (marks ^ (marks - 1));
        return first == 0 ? 0 : static_cast<uint32_t>(block - source) + LowestBit(first) - 15;
    }
    // D: pattern bytes 2 to 5. M keeps the bytes before the first NUL among them: the lowest flag
    // of the zero-byte test is exact, and 1 << 8k minus one masks the k bytes below that NUL.
    const uint32_t d = Load32(pattern + 2);
    const uint32_t zero_flags = (d - 0x01010101u) & ~d & 0x80808080u;
    const uint32_t mask = ((zero_flags & (0u - zero_flags)) >> 7) - 1;
    const uint32_t expected = d & mask;
    // Where the byte compare starts: pattern byte 6, or the pattern's NUL when it has fewer bytes.
    const Byte *rest = zero_flags == 0 ? pattern + 6 : pattern + 2 + (LowestBit(zero_flags) >> 3);
    for (;;) {
        // From `block` on until a block holds the pair or a NUL; `block` is then that block, and
        // even and odd hold its two pair compares.
        __m128i even;
        __m128i odd;
        block = instrqv_scan::ScanToHit(block, pairs, even, odd);
        const uint32_t nul = MaskOf(_mm_cmpeq_epi8(Load16(block), _mm_setzero_si128()));
        // Bit c: the pair starts at offset c (the odd lane at 15-16 gives bit 15), up to the first
        // NUL: nul ^ (nul - 1) keeps the bits up to its lowest set bit, all of them when it is 0.
        uint32_t candidates =
            ((MaskOf(even) & 0x5555) | (MaskOf(odd) & 0xAAAA)) & (nul ^ (nul - 1));
        for (; candidates != 0; candidates &= candidates - 1) {
            const Byte *candidate = block + LowestBit(candidates);
            if ((Load32(candidate + 2) & mask) != expected) {
                continue;
            }
            const Byte *s = candidate + 6;
            const Byte *p = rest;
            if (*p != 0) {
                while (*p != 0 && *p == *s) {
                    ++p;
                    ++s;
                }
                if (*p != 0) {
                    continue;
                }
            }
            return static_cast<uint32_t>(candidate - source) + 1;
        }
        if (nul != 0) {
            return 0;  // the block holding the NUL is the last
        }
        block = reinterpret_cast<const Byte *>((reinterpret_cast<uintptr_t>(block) | 15) + 1);
    }
}
