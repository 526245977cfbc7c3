/* strstr-like search, right in its answers, that reads the byte after the source's NUL. The
 * volatile reads keep the compiler from turning the length loop into a call of strlen, whose
 * vector reads would reach further. */
#include "plain_strstr.h"

const char *past_nul(const char *source, const char *pattern) {
    const volatile char *text = source;
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    (void)text[n + 1];
    return PlainStrstr(source, pattern);
}
