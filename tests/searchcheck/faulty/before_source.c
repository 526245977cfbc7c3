/* strstr-like search, right in its answers, that reads the byte before the source. */
#include <stddef.h>

const char *before_source(const char *source, const char *pattern) {
    volatile char before = source[-1];
    (void)before;
    for (const char *s = source;; ++s) {
        size_t k = 0;
        while (pattern[k] != '\0' && s[k] == pattern[k]) {
            ++k;
        }
        if (pattern[k] == '\0') {
            return s;
        }
        if (*s == '\0') {
            return NULL;
        }
    }
}
