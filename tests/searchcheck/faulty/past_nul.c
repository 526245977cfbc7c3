/* strstr-like search, right in its answers, that reads the byte after the source's NUL. */
#include "plain_strstr.h"

const char *past_nul(const char *source, const char *pattern) {
    size_t n = 0;
    while (source[n] != '\0') {
        ++n;
    }
    volatile char after = source[n + 1];
    (void)after;
    return PlainStrstr(source, pattern);
}
