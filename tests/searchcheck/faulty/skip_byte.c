/* Searches that leave one byte of the pattern uncompared when the pattern is 34 to 62 bytes long
 * (an unrolled compare whose middle step is missing), in both calling forms: right at every other
 * length, and at these wherever the skipped byte matches. */
#include <stddef.h>

static int Skipped(size_t m, size_t k) {
    return m >= 34 && m <= 62 && k == 20;
}

const void *skip_byte(const void *hay, size_t n, const void *needle, size_t m) {
    const unsigned char *h = hay, *p = needle;
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && (Skipped(m, k) || h[i + k] == p[k])) {
            ++k;
        }
        if (k == m) {
            return h + i;
        }
    }
    return NULL;
}

const char *skip_byte_strstr(const char *source, const char *pattern) {
    const volatile char *counted = pattern;  // not a call of strlen, which reads past the NUL
    size_t m = 0;
    while (counted[m] != '\0') {
        ++m;
    }
    for (const char *s = source;; ++s) {
        size_t k = 0;
        while (k < m && s[k] != '\0' && (Skipped(m, k) || s[k] == pattern[k])) {
            ++k;
        }
        if (k == m) {
            return s;
        }
        if (*s == '\0') {
            return NULL;
        }
    }
}
