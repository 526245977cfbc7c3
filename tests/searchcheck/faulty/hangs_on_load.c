/* A right strstr-like search whose library never ends its initialisation (a constructor that
 * waits for ever, asleep: Windows has no pause). */
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "plain_strstr.h"

__attribute__((constructor)) static void Wait(void) {
    for (;;) {
#ifdef _WIN32
        Sleep(INFINITE);
#else
        pause();
#endif
    }
}

const char *hangs_on_load(const char *source, const char *pattern) {
    return PlainStrstr(source, pattern);
}
