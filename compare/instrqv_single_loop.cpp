// The single-loop InstrQV's scan: from `block` on, two blocks per pass, until a block holds the
// pair or a NUL. Each block's NUL compare takes as its zero the hit vector of the block two
// before, which is zero whenever the scan goes on (the first pass starts both at zero): no zero
// to make, but a chain of three dependent vector operations from each pass to the next, which is
// what sets its speed on cores where such an operation takes two cycles.
#include "instrqv_single_loop.h"

#include <emmintrin.h>

#include <cstdint>

#include "instrqv_scan.h"
#include "routine_placement.h"

namespace {

using instrqv_scan::Byte;

inline __attribute__((always_inline)) const Byte *ChainedScanToHit(const Byte *block, __m128i pairs,
                                                                   __m128i &even, __m128i &odd) {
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

}  // namespace

// Placed as the library's InstrQV.
SEARCHLIB_ROUTINE_PAGE_START uint32_t InstrQVSingleLoop(int32_t /*start*/, const char *source,
                                                        const char *pattern, int32_t /*mode*/) {
    return instrqv_scan::Search<ChainedScanToHit>(source, pattern);
}
