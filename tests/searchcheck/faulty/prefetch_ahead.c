/* memmem-like search, right, that prefetches past both ends of its texts (the byte after the
 * source, 64 and 4096 bytes on, and the byte before the needle, with each kind of prefetch): a
 * prefetch is a hint, which reads nothing and never faults, so nothing is read beyond the texts. */
#include "plain_memmem.h"

const char *prefetch_ahead(const char *hay, size_t n, const char *needle, size_t m) {
    const char *past = hay + n;
    __asm__ volatile(
        "prefetcht0 (%0)\n\t"
        "prefetcht1 1(%0)\n\t"
        "prefetcht2 64(%0)\n\t"
        "prefetchnta 4096(%0)\n\t"
        "prefetchw 2(%0)\n\t"
        "prefetchnta -1(%1)"
        :
        : "r"(past), "r"(needle)
        : "memory");
    return PlainMemmem(hay, n, needle, m);
}
