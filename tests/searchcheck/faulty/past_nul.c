/* strstr-like search, right in its answers, that reads the byte after the source's NUL. */
#include <stddef.h>

const char *past_nul(const char *source, const char *pattern) {
    size_t n = 0;
    while (source[n] != '\0') {
        ++n;
    }
    volatile char after = source[n + 1];
    (void)after;
    for (size_t i = 0; i <= n; ++i) {
        size_t k = 0;
        while (pattern[k] != '\0' && source[i + k] == pattern[k]) {
            ++k;
        }
        if (pattern[k] == '\0') {
            return source + i;
        }
    }
    return NULL;
}
