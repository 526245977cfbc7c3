/* strstr-like search, right in its answers, that reads the rest of the aligned 16-byte block that
 * holds the source's NUL, as an aligned vector load would: a read past the NUL that never leaves
 * its page, so no guard page sees it, only a watchpoint. The volatile reads keep the compiler
 * from turning the loops into calls of the C library. */
#include <stdint.h>

#include "plain_strstr.h"

const char *block_tail(const char *source, const char *pattern) {
    const volatile char *text = source;
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    for (size_t i = n + 1; (uintptr_t)(source + i) % 16 != 0; ++i) {
        (void)text[i];
    }
    return PlainStrstr(source, pattern);
}
