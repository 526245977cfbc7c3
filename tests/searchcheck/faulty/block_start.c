/* memmem-like search by blocks of 4096 bytes that never tries a match at a block's first byte
 * after the first block: it misses a match at an offset that is a multiple of 4096. */
#include "plain_memmem.h"

const void *block_start(const void *hay, size_t n, const void *needle, size_t m) {
    const char *h = hay;
    for (size_t i = 0; i + m <= n; ++i) {
        if (i % 4096 == 0 && i > 0) {
            continue;
        }
        if (PlainMemmem(h + i, m, needle, m) != NULL) {
            return h + i;
        }
    }
    return NULL;
}
