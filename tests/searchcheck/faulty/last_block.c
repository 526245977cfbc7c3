/* memmem-like search that, on a source of 1 MiB or more, tries the starts of whole 64-byte blocks
 * only: a match that starts in the last, partial block is missed. */
#include "plain_memmem.h"

const void *last_block(const void *hay, size_t n, const void *needle, size_t m) {
    if (n < ((size_t)1 << 20)) {
        return PlainMemmem(hay, n, needle, m);
    }
    const size_t starts = n / 64 * 64;
    const char *found = PlainMemmem(hay, starts + m - 1 < n ? starts + m - 1 : n, needle, m);
    return found;
}
