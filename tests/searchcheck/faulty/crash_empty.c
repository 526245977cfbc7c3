/* InstrQV-like search that crashes on an empty pattern (a write through a null pointer). */
#include <stddef.h>
#include <stdint.h>

uint32_t crash_empty(int32_t start, const char *source, const char *pattern, int32_t mode) {
    (void)start;
    (void)mode;
    if (pattern[0] == '\0') {
        *(volatile char *)(uintptr_t)0 = 1;
    }
    for (uint32_t i = 0;; ++i) {
        size_t k = 0;
        while (pattern[k] != '\0' && source[i + k] == pattern[k]) {
            ++k;
        }
        if (pattern[k] == '\0') {
            return i + 1;
        }
        if (source[i] == '\0') {
            return 0;
        }
    }
}
