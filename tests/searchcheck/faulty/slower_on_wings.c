/* memmem-like search, right in its answers, that does a fifth more work when the pattern is
 * "wings" (searchbed's timed case TestSubD on Mainstr): it searches the first fifth of what it
 * looked at once more. The same routine made some 20 % slower on that one text, which
 * --baseline must name there and nowhere else. Built with SAME_ON_EVERY_TEXT, without the
 * extra work: the routine it is set beside. */
#include "plain_memmem.h"

/* The search itself: one function, not inlined, starting a 64-byte block, so that both builds
 * run the same machine code at the same alignment and differ on the one text alone. */
__attribute__((noinline, aligned(64))) const char *slower_on_wings_search(const char *hay, size_t n,
                                                                          const char *needle,
                                                                          size_t m) {
    return PlainMemmem(hay, n, needle, m);
}

const char *slower_on_wings(const char *hay, size_t n, const char *needle, size_t m) {
    const char *found = slower_on_wings_search(hay, n, needle, m);
#ifndef SAME_ON_EVERY_TEXT
    if (m == 5 && needle[0] == 'w' && needle[1] == 'i' && needle[2] == 'n' && needle[3] == 'g' &&
        needle[4] == 's') {
        const size_t looked_at = found != NULL ? (size_t)(found - hay) + m : n;
        /* The length through a volatile: no copy of the search specialised for 5 bytes. No match
         * lies before the first, so this scans all of the fifth. */
        const volatile size_t length = m;
        const char *volatile again = slower_on_wings_search(hay, looked_at / 5, needle, length);
        (void)again;
    }
#endif
    return found;
}
