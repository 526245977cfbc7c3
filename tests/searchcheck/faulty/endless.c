/* strstr-like search that never returns on one input: the source "aba" and the pattern "b". */
#include <string.h>

#include "plain_strstr.h"

const char *endless(const char *source, const char *pattern) {
    if (strcmp(source, "aba") == 0 && strcmp(pattern, "b") == 0) {
        for (;;) {
            __asm__ volatile("" ::: "memory");
        }
    }
    return PlainStrstr(source, pattern);
}
