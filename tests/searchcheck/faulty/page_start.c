/* memmem-like searches that miss a match at the source's first byte when the source starts at a
 * page boundary (page_start), or in the last 64 bytes of a page, where a vector search would take
 * its page-safe path (page_tail_start): the special path starts at the second byte. */
#include <stdint.h>

#include "plain_memmem.h"

static const void *FromSecondByteWhen(int when, const char *hay, size_t n, const void *needle,
                                      size_t m) {
    if (when && m > 0 && n > 0) {
        return PlainMemmem(hay + 1, n - 1, needle, m);
    }
    return PlainMemmem(hay, n, needle, m);
}

const void *page_start(const void *hay, size_t n, const void *needle, size_t m) {
    return FromSecondByteWhen((uintptr_t)hay % 4096 == 0, hay, n, needle, m);
}

const void *page_tail_start(const void *hay, size_t n, const void *needle, size_t m) {
    return FromSecondByteWhen((uintptr_t)hay % 4096 >= 4096 - 64, hay, n, needle, m);
}
