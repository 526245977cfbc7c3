/* memmem-like search that looks for the needle's first byte 64 source bytes at a time with an
 * AVX-512 load, and loads the source's last bytes (fewer than 64) under a mask that is zero for
 * every byte past its end: right, and reads nothing past the source, as masked-out bytes are not
 * read (nor fault). Built a second time with MASK_EXTRA=1, its mask one element too wide: still
 * right in its answers, it reads one byte past the source's end. The candidates are checked byte
 * by byte, inside both texts. */
#include <immintrin.h>
#include <stdint.h>

#include "plain_memmem.h"

#ifndef MASK_EXTRA
#define MASK_EXTRA 0
#endif

/* The lowest set bit's index, in 32-bit halves: no call of the compiler's library on i386. */
static size_t LowestBit(uint64_t bits) {
    const uint32_t low = (uint32_t)bits;
    return low != 0 ? (size_t)__builtin_ctz(low)
                    : 32 + (size_t)__builtin_ctz((uint32_t)(bits >> 32));
}

__attribute__((target("avx512bw,avx512vl"))) const char *masked_tail(const char *hay, size_t n,
                                                                     const char *needle, size_t m) {
    if (m == 0) {
        return hay;
    }
    if (m > n) {
        return NULL;
    }
    const __m512i first = _mm512_set1_epi8(needle[0]);
    for (size_t i = 0; i + m <= n; i += 64) {
        const size_t loaded = n - i + MASK_EXTRA < 64 ? n - i + MASK_EXTRA : 64;
        const __mmask64 mask = loaded == 64 ? ~(__mmask64)0 : ((__mmask64)1 << loaded) - 1;
        const __m512i block = _mm512_maskz_loadu_epi8(mask, hay + i);
        uint64_t candidates = _mm512_mask_cmpeq_epi8_mask(mask, block, first);
        while (candidates != 0) {
            const size_t at = i + LowestBit(candidates);
            candidates &= candidates - 1;
            if (at + m > n) {
                break;
            }
            if (PlainMemmem(hay + at, m, needle, m) != NULL) {
                /* The compiler leaves the upper state dirty on a return that follows a call made
                 * with a vector live (i386): cleared here, as the ABI wants. */
                _mm256_zeroupper();
                return hay + at;
            }
        }
    }
    return NULL;
}
