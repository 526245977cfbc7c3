/* strstr-like search whose answer is one byte too far: the address after the match. */
#include <stddef.h>

const char *off_by_one(const char *source, const char *pattern) {
    for (const char *s = source;; ++s) {
        size_t k = 0;
        while (pattern[k] != '\0' && s[k] == pattern[k]) {
            ++k;
        }
        if (pattern[k] == '\0') {
            return s + 1;
        }
        if (*s == '\0') {
            return NULL;
        }
    }
}
