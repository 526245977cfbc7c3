/* strstr-like search that keeps a count of its calls and answers wrongly on the 1000th alone:
 * "no match" where there is one (or a match at the source where there is none). */
#include "plain_strstr.h"

const char *call_count(const char *source, const char *pattern) {
    static unsigned calls = 0;
    const char *found = PlainStrstr(source, pattern);
    if (++calls == 1000) {
        return found != 0 ? 0 : source;
    }
    return found;
}
