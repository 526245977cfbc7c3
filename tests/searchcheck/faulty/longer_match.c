/* memmem-like search that, on a source of 100 bytes or more, cuts a pattern longer than the source
 * to the source's length instead of answering none. */
#include "plain_memmem.h"

const void *longer_match(const void *hay, size_t n, const void *needle, size_t m) {
    if (m > n && n >= 100) {
        m = n;
    }
    return PlainMemmem(hay, n, needle, m);
}
