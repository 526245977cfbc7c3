// planted_avx: a program whose generic code holds AVX instructions, as a source of the tree would
// if -mavx reached its flags or an AVX intrinsic were used outside a kernel that is compiled for
// AVX by its target attribute and called only where the processor runs it. Compiled with -mavx,
// so that the SSE2 intrinsics below come out in their VEX encodings (vpcmpeqb, vpmovmskb), which
// a processor without AVX does not run. Built only by the emulated processors' test, which
// requires it to run here (where the processor has AVX) and to die of SIGILL on the baseline
// x86-64 processor: the proof that such an instruction is caught there, and so that the tree's
// own programs, which pass there, hold none in the code they run.
#include <emmintrin.h>

#include <cstdio>

#include "searchlib.h"

namespace {

// How many of the 16 bytes at text are `byte`.
int CountInBlock(const char *text, char byte) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    const __m128i equal = _mm_cmpeq_epi8(block, _mm_set1_epi8(byte));
    return __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(equal)));
}

}  // namespace

int main(int argc, char **) {
    // Read past the NUL by InstrQV (16 bytes) and by the block count: padded.
    static const char text[64] = "a needle in a haystack";
    // argc keeps the byte from being folded into a constant, and the count with it.
    const char byte = static_cast<char>('a' + argc - 1);
    const int count = CountInBlock(text, byte);
    const uint32_t position = InstrQV(1, text, "needle", 0);
    std::printf("'a' %d times in the first 16 bytes; \"needle\" at %u\n", count, position);
    return count == 3 && position == 3 ? 0 : 1;
}
