// The scan of InstrQV: from `block` on, two blocks per pass, until a block holds the pair or a
// NUL. Shared by the routine (searchlib/InstrQV.cpp, whose top comment gives the scheme and why
// its reads are safe) and by the comparison's bounds of it (compare/instrqv_cycles.cpp), which must
// time the very same instructions. Private: not part of the installed interface.
//
// An asm statement, so that no compiler adds register copies or spills to its eight vector
// operations per block. Each block's NUL compare takes as its zero the hit vector of the block
// two before, which is zero whenever the scan goes on; the first pass starts both at zero.
#ifndef SEARCHLIB_INSTRQV_SCAN_H
#define SEARCHLIB_INSTRQV_SCAN_H

#include <emmintrin.h>

#include <cstdint>

namespace instrqv_scan {

// Block A of a pass is read at `block` (the source itself on the first pass), block B at the next
// 16-byte boundary. Returns the block that hit, with even and odd its two pair compares.
inline __attribute__((always_inline)) const unsigned char *ScanToHit(const unsigned char *block,
                                                                     __m128i pairs, __m128i &even,
                                                                     __m128i &odd) {
    __m128i hit_a;
    __m128i hit_b;
    uint32_t any;
    asm("pxor %[hit_a], %[hit_a]\n\t"
        "pxor %[hit_b], %[hit_b]\n"
        "1:\n\t"
        "movups (%[block]), %[even]\n\t"
        "movups 1(%[block]), %[odd]\n\t"
        "pcmpeqb %[even], %[hit_a]\n\t"
        "pcmpeqw %[pairs], %[even]\n\t"
        "pcmpeqw %[pairs], %[odd]\n\t"
        "por %[even], %[hit_a]\n\t"
        "por %[odd], %[hit_a]\n\t"
        "pmovmskb %[hit_a], %[any]\n\t"
        "test %[any], %[any]\n\t"
        "jnz 2f\n\t"
        "and $-16, %[block]\n\t"
        "movaps 16(%[block]), %[even]\n\t"
        "movups 17(%[block]), %[odd]\n\t"
        "pcmpeqb %[even], %[hit_b]\n\t"
        "pcmpeqw %[pairs], %[even]\n\t"
        "pcmpeqw %[pairs], %[odd]\n\t"
        "por %[even], %[hit_b]\n\t"
        "por %[odd], %[hit_b]\n\t"
        "pmovmskb %[hit_b], %[any]\n\t"
        "add $32, %[block]\n\t"
        "test %[any], %[any]\n\t"
        "jz 1b\n\t"
        "sub $16, %[block]\n"
        "2:"
        : [hit_a] "=&x"(hit_a), [hit_b] "=&x"(hit_b), [even] "=&x"(even), [odd] "=&x"(odd),
          [block] "+r"(block), [any] "=&r"(any)
        : [pairs] "x"(pairs)
        : "cc", "memory");
    return block;
}

}  // namespace instrqv_scan

#endif
