/* memmem-like search that misses a match whose bytes cross from one page into the next (a
 * page-safe path that gives up on such candidates). */
#include <stdint.h>

#include "plain_memmem.h"

const void *page_cross(const void *hay, size_t n, const void *needle, size_t m) {
    const char *h = hay;
    for (size_t i = 0; i + m <= n; ++i) {
        const uintptr_t first = (uintptr_t)(h + i), last = first + m - 1;
        if (m > 1 && first / 4096 != last / 4096) {
            continue;
        }
        if (PlainMemmem(h + i, m, needle, m) != NULL) {
            return h + i;
        }
    }
    return NULL;
}
