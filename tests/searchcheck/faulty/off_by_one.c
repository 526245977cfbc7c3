/* strstr-like search whose answer is one byte too far: the address after the match. */
#include "plain_strstr.h"

const char *off_by_one(const char *source, const char *pattern) {
    const char *found = PlainStrstr(source, pattern);
    return found != NULL ? found + 1 : NULL;
}
