// InStringR: word-at-a-time first-byte search that ends on the pattern's own copy.
//
// With B the pattern's first byte f in all four bytes, each source word W is tested with
//     T = ((W ^ B) + 0xFEFEFEFF) & 0x80808080.
// A byte equal to f is 0 in W ^ B and, with no borrow from below it, becomes 0xFF: T is nonzero
// for every word holding f. Without a NOT term T is also nonzero for some words without f (a
// byte b with b ^ f >= 0x81), so a flagged word's bytes are compared with f one by one. The
// test saves the NOT term per word, and for ASCII text and an ASCII f, where b ^ f stays below
// 0x80, it flags no word without f. At each candidate the rest of the pattern is compared byte by
// byte; a failed candidate resumes the word search at the byte after it. No end test is made: the
// pattern's copy, lying after the source, is an occurrence that ends the search at the latest, and
// the result is chosen without a branch.
//
// Why the reads are safe: a word read ends at most 3 bytes past the first byte of the occurrence
// found (the pattern's first byte at the latest), and a compare stops at the pattern's NUL or at
// the first differing byte, which is at the pattern's NUL address at the latest. The words are
// read forwards from source, never before it.
#include <cstring>

#include "routine_placement.h"
#include "searchlib.h"

namespace {

// One step of the compare on an 8-bit accumulator that is 0 on entry. Adding the pattern byte
// leaves 0 only for its NUL (a match); subtracting the source byte then leaves 0 only when the
// two agree, which is the 0 the next step needs. True when the compare ends: the accumulator then
// tells a match (0) from a difference. The source byte is not read past the pattern's end.
inline __attribute__((always_inline)) bool CompareEnds(uint8_t &accumulator,
                                                       const unsigned char *pattern,
                                                       const unsigned char *candidate, int k) {
    accumulator = static_cast<uint8_t>(accumulator + pattern[k]);
    if (accumulator == 0) {
        return true;
    }
    accumulator = static_cast<uint8_t>(accumulator - candidate[k]);
    return accumulator != 0;
}

}  // namespace

extern "C" SEARCHLIB_ROUTINE_PAGE_START const char *InStringR(const char *source,
                                                              const char *pattern) {
    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);
    const unsigned char first = pat[0];
    const uint32_t broadcast = first * 0x01010101u;  // from the unsigned byte: no sign extension
    const auto *next = reinterpret_cast<const unsigned char *>(source);
    const unsigned char *candidate;
    for (;;) {
        uint32_t word;
        do {
            std::memcpy(&word, next, sizeof word);
            next += 4;
        } while ((((word ^ broadcast) + 0xFEFEFEFFu) & 0x80808080u) == 0);

        if (next[-4] == first) {
            candidate = next - 4;
        } else if (next[-3] == first) {
            candidate = next - 3;
        } else if (next[-2] == first) {
            candidate = next - 2;
        } else if (next[-1] == first) {
            candidate = next - 1;
        } else {
            continue;  // flagged without holding f
        }

        uint8_t accumulator = 0;
        bool ended = CompareEnds(accumulator, pat, candidate, 1) ||
                     CompareEnds(accumulator, pat, candidate, 2) ||
                     CompareEnds(accumulator, pat, candidate, 3) ||
                     CompareEnds(accumulator, pat, candidate, 4) ||
                     CompareEnds(accumulator, pat, candidate, 5) ||
                     CompareEnds(accumulator, pat, candidate, 6) ||
                     CompareEnds(accumulator, pat, candidate, 7) ||
                     CompareEnds(accumulator, pat, candidate, 8) ||
                     CompareEnds(accumulator, pat, candidate, 9);
        for (int k = 10; !ended; k += 4) {
            ended = CompareEnds(accumulator, pat, candidate, k) ||
                    CompareEnds(accumulator, pat, candidate, k + 1) ||
                    CompareEnds(accumulator, pat, candidate, k + 2) ||
                    CompareEnds(accumulator, pat, candidate, k + 3);
        }
        if (accumulator == 0) {
            break;
        }
        next = candidate + 1;
    }
    const auto address = reinterpret_cast<uintptr_t>(candidate);
    const uintptr_t below = 0u - static_cast<uintptr_t>(address < reinterpret_cast<uintptr_t>(pat));
    return reinterpret_cast<const char *>(address & below);
}
