// InString: the library search, a first-byte scan with a backward verify.
//
// Both lengths are taken with TextLength before anything else, so that the argument checks and
// the scan's last place are known before the first compare. The scan looks for the pattern's
// first byte at each place from start on and, where it stands, compares the whole pattern from
// its last byte backwards. Plain on purpose: it is the search the others are measured against.
//
// Why the reads are safe: past the NULs only TextLength reads, and an empty pattern's length is
// known from its first byte without it; the scan and the compares read no source byte after its
// last one, since a candidate at position i ends at i + P - 1 <= S.
#include <cstddef>
#include <cstdint>

#include "TextLength.h"
#include "routine_placement.h"
#include "searchlib.h"

extern "C" SEARCHLIB_ROUTINE_PAGE_START int32_t InString(int32_t start, const char *source,
                                                         const char *pattern) {
    const uint32_t source_length = TextLength(source);
    const uint32_t pattern_length = pattern[0] == 0 ? 0 : TextLength(pattern);
    if (start < 1) {
        return -2;
    }
    if (pattern_length >= source_length) {
        return -1;
    }
    // The last place the pattern can begin, cut to the largest position the result holds: every
    // place up to it has the whole pattern inside the source (TextLength holds a longer source's
    // length at 2^32 - 1, no more than the true one).
    const uint64_t places = uint64_t{source_length} - pattern_length + 1;
    const int32_t last = places > INT32_MAX ? INT32_MAX : static_cast<int32_t>(places);
    if (start > last || pattern_length == 0) {
        return start > last ? -2 : 0;
    }

    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);
    const unsigned char first = pat[0];
    // end is just after the last possible start; count runs from start - 1 - last up to 0, so
    // the end test is the count's sign after each step.
    const unsigned char *end = reinterpret_cast<const unsigned char *>(source) + last;
    ptrdiff_t count = static_cast<ptrdiff_t>(start) - 1 - last;
    do {
        if (end[count] == first) {
            const unsigned char *candidate = end + count;
            uint32_t k = pattern_length - 1;
            while (candidate[k] == pat[k]) {
                if (k == 0) {
                    return static_cast<int32_t>(last + count + 1);
                }
                --k;
            }
        }
    } while (++count < 0);
    return 0;
}
