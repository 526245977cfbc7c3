/* memmem-like search that never tries the last place a match can start (i < n - m). */
#include <stddef.h>

const void *miss_last(const void *hay, size_t n, const void *needle, size_t m) {
    const unsigned char *h = hay, *p = needle;
    if (m == 0) {
        return hay;
    }
    for (size_t i = 0; i + m < n; ++i) {
        size_t k = 0;
        while (k < m && h[i + k] == p[k]) {
            ++k;
        }
        if (k == m) {
            return h + i;
        }
    }
    return NULL;
}
