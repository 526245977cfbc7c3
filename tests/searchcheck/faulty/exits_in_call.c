/* strstr-like search that ends the whole process (exit) on an empty pattern, with no signal. */
#include <stdlib.h>

#include "plain_strstr.h"

const char *exits_in_call(const char *source, const char *pattern) {
    if (pattern[0] == '\0') {
        exit(0);
    }
    return PlainStrstr(source, pattern);
}
