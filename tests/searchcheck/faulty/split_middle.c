/* memmem-like search that splits a source of 2 MiB or more into halves searched apart (as two
 * threads would) and so misses a match across the middle. */
#include "plain_memmem.h"

const void *split_middle(const void *hay, size_t n, const void *needle, size_t m) {
    if (n < ((size_t)2 << 20) || m == 0) {
        return PlainMemmem(hay, n, needle, m);
    }
    const char *h = hay;
    const char *first = PlainMemmem(h, n / 2, needle, m);
    return first != NULL ? first : PlainMemmem(h + n / 2, n - n / 2, needle, m);
}
