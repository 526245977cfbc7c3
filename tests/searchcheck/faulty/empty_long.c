/* memmem-like search that takes an empty pattern for no match once the source is longer than 600
 * bytes (a special case written for short inputs only). */
#include "plain_memmem.h"

const void *empty_long(const void *hay, size_t n, const void *needle, size_t m) {
    if (m == 0 && n > 600) {
        return NULL;
    }
    return PlainMemmem(hay, n, needle, m);
}
