/* strstr-like search, right in its answers, that reads the byte before the source. */
#include "plain_strstr.h"

const char *before_source(const char *source, const char *pattern) {
    volatile char before = source[-1];
    (void)before;
    return PlainStrstr(source, pattern);
}
