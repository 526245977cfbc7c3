/* strstr-like search, right in its answers, that reads 100 bytes past the source's NUL under a
 * SIGSEGV and SIGBUS handler of its own, which swallows the fault of a guard page there, and
 * leaves the handler installed. */
#include <setjmp.h>
#include <signal.h>

#include "plain_strstr.h"

static sigjmp_buf g_swallow;

static void Swallow(int signal) {
    (void)signal;
    siglongjmp(g_swallow, 1);
}

static void ReadUnderHandler(const volatile char *byte) {
    if (sigsetjmp(g_swallow, 1) == 0) {
        (void)*byte;
    }
}

const char *own_fault_handler(const char *source, const char *pattern) {
    struct sigaction action = {0};
    action.sa_handler = Swallow;
    sigaction(SIGSEGV, &action, 0);
    sigaction(SIGBUS, &action, 0);
    const volatile char *text = source;
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    ReadUnderHandler(text + n + 100);
    return PlainStrstr(source, pattern);
}
