/* strstr-like search that returns with the stack pointer 8 bytes off: it pops 8 bytes more than
 * its return address (ret $8, a callee-pops return in a caller-pops convention). Win64 gives the
 * callee 32 bytes of home space above its return address, and keeps the stack 16-byte aligned. */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(stack_off))
SYMBOL(stack_off):
#if defined(_WIN64)
    subq $40, %rsp
    call SYMBOL(plain_strstr)
    addq $40, %rsp
#elif defined(__x86_64__)
    subq $8, %rsp
    call SYMBOL(plain_strstr)
    addq $8, %rsp
#else
    pushl 8(%esp)
    pushl 8(%esp)
    call SYMBOL(plain_strstr)
    addl $8, %esp
#endif
    ret $8
    END_SYMBOL(SYMBOL(stack_off))
    NO_EXECUTABLE_STACK
