// MemRarePair's AVX2 traits of the blocks' loop (pair_loop.h), 32 starts a block: the AVX2
// kernel's, and the AVX-512 kernels' for their short calls. Included after pair_loop.h by each of
// those sources alone, compiled for its own instructions (RARE_PAIR_TARGET, which has AVX2).
// Internal to each including source.
#ifndef SEARCHLIB_AVX2_TRAITS_H
#define SEARCHLIB_AVX2_TRAITS_H

#ifndef SEARCHLIB_PAIR_LOOP_H
#error "avx2_traits.h needs pair_loop.h first"
#endif

#include <immintrin.h>

namespace rare_pair {
namespace {

// The AVX2 instructions of the blocks' loop (pair_loop.h). Inlined into the kernel: no 32-byte
// value is passed between functions (the 32-bit ABIs do not align the stack for one).
struct Avx2 {
    static constexpr size_t kWidth = 32;
    static constexpr size_t kBlocks = 2;
    static constexpr bool kAlignedStream = false;
    using Vec = __m256i;
    using Mask = uint32_t;
    static RARE_PAIR_INLINE Vec Splat(uint8_t byte) {
        return _mm256_set1_epi8(static_cast<char>(byte));
    }
    // All ones where a start passes: the AND of the two compares.
    static RARE_PAIR_INLINE Vec Tested(const uint8_t *a, const uint8_t *b, Vec first, Vec second) {
        const Vec at_a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a));
        const Vec at_b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b));
        return _mm256_and_si256(_mm256_cmpeq_epi8(at_a, first), _mm256_cmpeq_epi8(at_b, second));
    }
    static RARE_PAIR_INLINE Vec With(Vec x, const uint8_t *p, Vec byte) {
        return _mm256_and_si256(
            x, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), byte));
    }
    static RARE_PAIR_INLINE Vec Merged(Vec x, Vec y) { return _mm256_or_si256(x, y); }
    static RARE_PAIR_INLINE Mask Starts(Vec x) {
        return static_cast<Mask>(_mm256_movemask_epi8(x));
    }
    static RARE_PAIR_INLINE bool Any(Vec x) { return _mm256_movemask_epi8(x) != 0; }
    static RARE_PAIR_INLINE Mask Bits(const uint8_t *p, Vec byte) {
        return Starts(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), byte));
    }
    static const void *Narrower(Search &s, size_t at) { return ScanFrom16(s, at); }
};

}  // namespace
}  // namespace rare_pair

#endif
