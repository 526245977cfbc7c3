/* strstr-like search, right in its answers, that takes 50 ms a call: a check of it cannot finish
 * in a budget of seconds. */
#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include "plain_strstr.h"

const char *slow_call(const char *source, const char *pattern) {
#ifdef _WIN32
    Sleep(50);
#else
    const struct timespec pause = {0, 50 * 1000 * 1000};
    nanosleep(&pause, 0);
#endif
    return PlainStrstr(source, pattern);
}
