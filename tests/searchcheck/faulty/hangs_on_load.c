/* A right strstr-like search whose library never ends its initialisation (a constructor that
 * waits for ever). */
#include <unistd.h>

#include "plain_strstr.h"

__attribute__((constructor)) static void Wait(void) {
    for (;;) {
        pause();
    }
}

const char *hangs_on_load(const char *source, const char *pattern) {
    return PlainStrstr(source, pattern);
}
