/* strstr-like search that compares only the low seven bits of each byte: wrong as soon as a
 * byte of 0x80 or above meets one that differs from it in the top bit alone. */
#include <stddef.h>

const char *high_bytes(const char *source, const char *pattern) {
    for (const char *s = source;; ++s) {
        size_t k = 0;
        while (pattern[k] != '\0' && s[k] != '\0' && ((s[k] ^ pattern[k]) & 0x7F) == 0) {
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
