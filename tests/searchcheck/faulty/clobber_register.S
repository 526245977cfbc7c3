/* strstr-like search that leaves the callee-saved register REGISTER (given by the build: %rbx,
 * %r12, %esi, %xmm6 ...) changed: it writes 0x5eed there, through the accumulator (which no ABI
 * preserves) so that one instruction serves a general and an XMM register, and never restores it.
 * With HIGH_HALF it writes 0x5eed into the high 64 bits of the XMM register REGISTER instead (by
 * xmm0, which no ABI preserves either), leaving its low 64 bits as they were. */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(clobber_register))
SYMBOL(clobber_register):
#if defined(HIGH_HALF)
    movq $0x5eed, %rax
    movq %rax, %xmm0
    movlhps %xmm0, REGISTER
#elif defined(__x86_64__)
    movq $0x5eed, %rax
    movq %rax, REGISTER
#else
    movl $0x5eed, %eax
    movl %eax, REGISTER
#endif
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(clobber_register))
    NO_EXECUTABLE_STACK
