/* strstr-like search, right in its answers, that returns with the alignment-check flag (AC) set:
 * where the system enables alignment checks, the caller's next misaligned access faults. */
#include "plain_strstr.h"

#if defined(__x86_64__)
#define STACK_POINTER "%%rsp"
#else
#define STACK_POINTER "%%esp"
#endif

const char *alignment_check(const char *source, const char *pattern) {
    const char *found = PlainStrstr(source, pattern);
    __asm__ volatile("pushf\n\torl $0x40000, (" STACK_POINTER ")\n\tpopf" ::: "memory", "cc");
    return found;
}
