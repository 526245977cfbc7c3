/* The plain search the faulty routines are built around: strstr's answer, reading no byte past
 * either NUL (a source byte is read only while the pattern bytes before it matched). */
#ifndef FAULTY_PLAIN_STRSTR_H
#define FAULTY_PLAIN_STRSTR_H

#include <stddef.h>

static inline const char *PlainStrstr(const char *source, const char *pattern) {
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

#endif
