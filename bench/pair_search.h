// The two-byte-pair search of the earlier InstrQV of searchbench (bench/InstrQVEarlier.cpp):
// everything but the last step of a candidate's verification, which the routine supplies as a
// policy. InstrQV itself had the same scan until its single-loop form (searchlib/InstrQV.cpp);
// compare/instrqv_cycles times that former InstrQV from this header, as a contestant only.
//
// Private to those routines. Every piece is forced inline, so that each routine stays one
// function symbol whose size is its code size, and each gets its own machine code for its hot
// path.
//
// A Verify policy has one static member, Rest(candidate, pattern, expected), called for a
// candidate whose pair and masked 4-byte check matched (`expected` is E, pattern bytes 2 to 5
// masked to the pattern's length); it accepts or rejects the candidate, and must stop at the
// first difference, so at the source's NUL at the latest.
//
// Pair bytes 0xFF: the NUL test against the even compare result would also mark a 0xFF inside a
// matching even lane and end the search there; such a pattern is sent at set-up to a copy of the
// scan that marks NUL bytes by comparing with zero, so that every other search keeps the cheaper
// test and still gives the true first occurrence.
#ifndef BENCH_PAIR_SEARCH_H
#define BENCH_PAIR_SEARCH_H

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

// Forced inline: the routines' helpers and verify policies use it too.
#define PAIR_SEARCH_INLINE inline __attribute__((always_inline))

namespace pair_search {

using Byte = unsigned char;

static PAIR_SEARCH_INLINE uint32_t Load32(const Byte *at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

static PAIR_SEARCH_INLINE __m128i Load16Bytes(const Byte *at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

static PAIR_SEARCH_INLINE __m128i LoadAligned16Bytes(const Byte *at) {
    return _mm_load_si128(reinterpret_cast<const __m128i *>(at));
}

// The same, hidden from the optimiser in a register of its own: the block is loaded once, not
// again as a memory operand of each compare that takes it.
static PAIR_SEARCH_INLINE __m128i LoadAlignedOnce(const Byte *at) {
    __m128i bytes = LoadAligned16Bytes(at);
    asm("" : "+x"(bytes));
    return bytes;
}

static PAIR_SEARCH_INLINE uint32_t MaskOf(__m128i compared) {
    return static_cast<uint32_t>(_mm_movemask_epi8(compared));
}

static PAIR_SEARCH_INLINE uint32_t LowestBit(uint32_t mask) {
    return static_cast<uint32_t>(__builtin_ctz(mask));
}

// The pattern from its byte `pattern` on against the source from `source` on, one byte at a time
// up to the pattern's NUL. A difference ends it, so it never reads past the source's NUL.
static PAIR_SEARCH_INLINE bool RestMatches(const Byte *source, const Byte *pattern) {
    for (; *pattern != 0; ++pattern, ++source) {
        if (*source != *pattern) {
            return false;
        }
    }
    return true;
}

// One-byte pattern: 16 source bytes per step at the source's own alignment, so the last block
// read is the one holding the NUL or the first match (at most 15 bytes past the NUL).
static PAIR_SEARCH_INLINE uint32_t SingleByteSearch(const Byte *source, Byte wanted) {
    const __m128i wanted16 = _mm_set1_epi32(static_cast<int>(wanted * 0x01010101u));
    for (const Byte *block = source;; block += 16) {
        const __m128i bytes = Load16Bytes(block);
        const __m128i match = _mm_cmpeq_epi8(bytes, wanted16);
        // Equal to its own compare byte: a NUL (compare byte 0), or a 0xFF that matched.
        const __m128i marked = _mm_cmpeq_epi8(bytes, match);
        if (MaskOf(_mm_or_si128(match, marked)) == 0) {
            continue;
        }
        const uint32_t matches = MaskOf(match);
        // A mark below the lowest match is a NUL (a marked 0xFF is a match itself); with no match
        // at all every mark counts. Either way the text ends first.
        if ((MaskOf(marked) & (matches - 1) & ~matches) != 0) {
            return 0;
        }
        return static_cast<uint32_t>(block - source) + LowestBit(matches) + 1;
    }
}

// The pair's masks for the block `bytes` and its companion `next` (the 16 bytes one later).
// kNulByZero marks NUL bytes by comparing with zero: needed when a pair byte is 0xFF, where the
// compare against the even result would also mark a 0xFF inside a matching even lane.
struct BlockMasks {
    __m128i even, odd, marked;
};

template <bool kNulByZero>
static PAIR_SEARCH_INLINE BlockMasks Classify(__m128i bytes, __m128i next, __m128i pairs) {
    BlockMasks masks;
    masks.even = _mm_cmpeq_epi16(bytes, pairs);
    masks.odd = _mm_cmpeq_epi16(next, pairs);
    masks.marked =
        kNulByZero ? _mm_cmpeq_epi8(bytes, _mm_setzero_si128()) : _mm_cmpeq_epi8(bytes, masks.even);
    return masks;
}

// Whether the block holds the pair at any offset or a NUL: one test for the common step.
static PAIR_SEARCH_INLINE bool AnyHit(const BlockMasks &masks) {
    return MaskOf(_mm_or_si128(_mm_or_si128(masks.even, masks.odd), masks.marked)) != 0;
}

// Pair path over the sequence of blocks. The first block is the 16 bytes at the source with its
// companion one byte later; every later block starts on a 16-byte boundary, read aligned, with
// an unaligned companion. Returns the position, or 0 when the block holding the NUL has no
// accepted candidate before it.
template <class Verify, bool kNulByZero>
static PAIR_SEARCH_INLINE uint32_t PairScan(const Byte *source, const Byte *pattern, __m128i pairs,
                                            uint32_t mask, uint32_t expected) {
    const Byte *block = source;
    const Byte *aligned = source - (reinterpret_cast<uintptr_t>(source) & 15);
    BlockMasks masks = Classify<kNulByZero>(Load16Bytes(source), Load16Bytes(source + 1), pairs);
    bool hit = AnyHit(masks);
    for (;;) {
        if (hit) {
            const uint32_t even = MaskOf(masks.even);
            const uint32_t odd = MaskOf(masks.odd);
            const uint32_t nul = MaskOf(masks.marked);
            // Bit c: the pair starts at offset c (the odd lane at 15-16 gives bit 15).
            uint32_t candidates = (even & 0x5555) | ((odd & 0x5555) << 1);
            if (nul != 0) {
                // The block holding the NUL is the last: a candidate above its first NUL ends it.
                candidates &= (2u << LowestBit(nul)) - 1;
            }
            for (; candidates != 0; candidates &= candidates - 1) {
                const uint32_t offset = LowestBit(candidates);
                const Byte *candidate = block + offset;
                if ((Load32(candidate + 2) & mask) == expected &&
                    Verify::Rest(candidate, pattern, expected)) {
                    return static_cast<uint32_t>(block - source) + offset + 1;
                }
            }
            if (nul != 0) {
                return 0;
            }
        }
        // The common step over blocks with neither the pair nor a NUL: two loads, three compares,
        // one mask extraction and one test per block, two blocks per pass. Nothing of a block is
        // kept once its test has failed.
        for (;;) {
            aligned += 16;
            if (AnyHit(Classify<kNulByZero>(LoadAlignedOnce(aligned), Load16Bytes(aligned + 1),
                                            pairs))) {
                break;
            }
            aligned += 16;
            if (AnyHit(Classify<kNulByZero>(LoadAlignedOnce(aligned), Load16Bytes(aligned + 1),
                                            pairs))) {
                break;
            }
        }
        // The block that hit, compared once more: its address is hidden from the optimiser, which
        // would otherwise keep the loop's compare results for this, at two register copies in
        // every step of the loop.
        block = aligned;
        asm("" : "+r"(block));
        masks = Classify<kNulByZero>(LoadAligned16Bytes(block), Load16Bytes(block + 1), pairs);
        hit = true;
    }
}

// The whole search: path choice, set-up of the pair, D, M and E, and the scan.
template <class Verify>
static PAIR_SEARCH_INLINE uint32_t Search(const char *source_text, const char *pattern_text) {
    const Byte *source = reinterpret_cast<const Byte *>(source_text);
    const Byte *pattern = reinterpret_cast<const Byte *>(pattern_text);
    if (pattern[0] == 0) {
        return 0;  // empty pattern: nothing past its NUL is read
    }
    uint16_t pair;
    std::memcpy(&pair, pattern, sizeof pair);  // byte 0 low, byte 1 high
    const uint32_t first = pair & 0xFFu;
    const uint32_t second = pair >> 8;
    if (second == 0) {
        return SingleByteSearch(source, static_cast<Byte>(first));
    }
    // D: pattern bytes 2 to 5. M keeps the bytes before the first NUL among them: the lowest flag
    // of the zero-byte test is exact, and 1 << 8k minus one masks the k bytes below that NUL.
    const uint32_t d = Load32(pattern + 2);
    const uint32_t zero_flags = (d - 0x01010101u) & ~d & 0x80808080u;
    const uint32_t mask = ((zero_flags & (0u - zero_flags)) >> 7) - 1;
    const uint32_t expected = d & mask;
    const __m128i pairs = _mm_set1_epi32(static_cast<int>(pair * 0x10001u));
    if (first == 0xFF || second == 0xFF) {
        return PairScan<Verify, true>(source, pattern, pairs, mask, expected);
    }
    return PairScan<Verify, false>(source, pattern, pairs, mask, expected);
}

}  // namespace pair_search

#endif
