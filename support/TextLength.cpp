// TextLength: the word-at-a-time NUL search.
//
// Each 32-bit word W (little-endian, loaded at the text's own alignment) is tested with
//     F = (W - 0x01010101) & ~W & 0x80808080,
// the classic test for a zero byte in a word. No byte below the word's first NUL is flagged:
// there is no borrow below it, and a byte b with b - 1 >= 0x80 has b >= 0x81, so ~b clears its top
// bit. The first NUL is always flagged. Bytes above it may be flagged too (a 0x01 above a NUL
// borrows into 0xFF), so the lowest flag is the one taken.
//
// Why the reads are safe: the loop tests four words per pass, each with its own exit, so no word
// is read after the one holding the NUL; words are read at the text's own alignment, from its
// first byte on.
#include "TextLength.h"

#include <cstddef>
#include <cstring>

#include "routine_placement.h"
#include "text_limits.h"

namespace {

inline uint32_t LoadWord(const char *at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);  // an unaligned load; the byte order is little-endian
    return word;
}

inline uint32_t NulFlags(uint32_t word) {
    return (word - 0x01010101u) & ~word & 0x80808080u;
}

}  // namespace

extern "C" SEARCHLIB_ROUTINE_PAGE_START uint32_t TextLength(const char *text) {
    const char *next = text;  // the word after the one last read
    uint32_t flags;
    for (;;) {
        if ((flags = NulFlags(LoadWord(next))) != 0) {
            next += 4;
            break;
        }
        if ((flags = NulFlags(LoadWord(next + 4))) != 0) {
            next += 8;
            break;
        }
        if ((flags = NulFlags(LoadWord(next + 8))) != 0) {
            next += 12;
            break;
        }
        if ((flags = NulFlags(LoadWord(next + 12))) != 0) {
            next += 16;
            break;
        }
        next += 16;
    }
    // The NUL is one of bytes 0 and 1 of the word, or else one of bytes 2 and 3: move that pair's
    // flags down to bytes 0 and 1 and count the word as if it started 2 bytes later.
    if ((flags & 0x8080u) == 0) {
        flags >>= 16;
        next += 2;
    }
    const uint32_t low_flag = (flags >> 7) & 1u;  // set when the lower byte of the pair is the NUL
    return text_limits::CountOrMax(static_cast<size_t>(next - text) - 3u - low_flag);
}
