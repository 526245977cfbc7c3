/* strstr-like search, right in its answers, that reads the byte after the pattern's NUL. */
#include "plain_strstr.h"

const char *past_pattern(const char *source, const char *pattern) {
    const volatile char *text = pattern;
    size_t m = 0;
    while (text[m] != '\0') {
        ++m;
    }
    (void)text[m + 1];
    return PlainStrstr(source, pattern);
}
