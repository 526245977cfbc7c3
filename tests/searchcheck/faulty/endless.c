/* strstr-like search that never returns on one input: the source "aba" and the pattern "b". */
#include <stddef.h>
#include <string.h>

const char *endless(const char *source, const char *pattern) {
    if (strcmp(source, "aba") == 0 && strcmp(pattern, "b") == 0) {
        for (;;) {
            __asm__ volatile("" ::: "memory");
        }
    }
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
