/* InstrQV-like search that crashes on an empty pattern (a write through a null pointer). */
#include <stdint.h>

#include "plain_strstr.h"

uint32_t crash_empty(int32_t start, const char *source, const char *pattern, int32_t mode) {
    (void)start;
    (void)mode;
    if (pattern[0] == '\0') {
        *(volatile char *)(uintptr_t)0 = 1;
    }
    const char *found = PlainStrstr(source, pattern);
    return found != NULL ? (uint32_t)(found - source) + 1 : 0;
}
