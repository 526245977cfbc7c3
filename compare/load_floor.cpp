#include "load_floor.h"

#include <emmintrin.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kBlock = 16;

// The first 16-byte boundary after the text's first byte: where InstrQV's second block starts.
const char *SecondBlock(const char *text) {
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    return text + (kBlock - address % kBlock);
}

}  // namespace

int64_t LoadFloor(const char *text, std::size_t length) {
    const char *nul = text + length;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    __m128i companion = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + 1));
    asm volatile("" : : "x"(block), "x"(companion));
    if (length < kBlock) {
        return 1;
    }
    const char *at = SecondBlock(text);
    const char *first = at;
    for (; at <= nul; at += kBlock) {
        // Both loads stay: the asm statement takes their registers, and nothing else is done.
        block = _mm_load_si128(reinterpret_cast<const __m128i *>(at));
        companion = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        asm volatile("" : : "x"(block), "x"(companion));
    }
    return 1 + (at - first) / static_cast<std::ptrdiff_t>(kBlock);
}

int64_t LoadFloorBlocks(const char *text, std::size_t length) {
    if (length < kBlock) {
        return 1;
    }
    // The aligned blocks from the second block's start up to the one holding the NUL.
    const char *nul = text + length;
    const auto second = reinterpret_cast<std::uintptr_t>(SecondBlock(text));
    const auto last = reinterpret_cast<std::uintptr_t>(nul) / kBlock * kBlock;
    return 1 + static_cast<int64_t>((last - second) / kBlock + 1);
}
