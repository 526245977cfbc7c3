/* strstr-like search that calls a function of its own with the stack 8 bytes (i386: 4 bytes) off
 * the 16-byte alignment the ABI gives at a call: that function keeps a vector in its frame with
 * movaps, which needs the alignment, and faults (a general-protection fault, a SIGSEGV at
 * address 0) on a stack address. Each ABI's frame sizes are right but for those bytes. */
#include "platform/asm_target.h"
#include "faulty_abi.h"

    .text
    .p2align 4
keeps_a_vector:
#if defined(__x86_64__)
    subq $24, %rsp
    movaps %xmm0, (%rsp)
    addq $24, %rsp
#else
    subl $12, %esp
    movaps %xmm0, (%esp)
    addl $12, %esp
#endif
    ret

    EXPORTED_FUNCTION(SYMBOL(stack_misaligned))
SYMBOL(stack_misaligned):
#if defined(__x86_64__)
    subq $48, SP /* 32 bytes of home space (Win64) and 16: 8 too many for an aligned call */
    call keeps_a_vector
    addq $48, SP
#else
    subl $8, SP /* 12 would align the call */
    call keeps_a_vector
    addl $8, SP
#endif
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(stack_misaligned))
    NO_EXECUTABLE_STACK
