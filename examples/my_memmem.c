#include <stddef.h>

/* The first occurrence of the m bytes at needle in the n bytes at hay, or NULL. */
const void *my_memmem(const void *hay, size_t n, const void *needle, size_t m) {
    const unsigned char *h = hay, *p = needle;
    for (size_t i = 0; i + m <= n; i++) {
        size_t k = 0;
        while (k < m && h[i + k] == p[k])
            k++;
        if (k == m)
            return h + i;
    }
    return NULL;
}
