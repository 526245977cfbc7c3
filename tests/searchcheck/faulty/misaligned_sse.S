/* strstr-like search that, for an empty pattern, loads the source's first 16 bytes with movdqa,
 * which needs them 16-byte aligned: on a source that is not, the load faults (a general-protection
 * fault, a SIGSEGV at address 0). Other patterns are searched plainly. */
#include "platform/asm_target.h"
#include "faulty_abi.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(misaligned_sse))
SYMBOL(misaligned_sse):
#if defined(__x86_64__)
    cmpb $0, (ARG2)
    jne 1f
    movdqa (ARG1), %xmm0
#else
    movl 8(%esp), %eax
    cmpb $0, (%eax)
    jne 1f
    movl 4(%esp), %eax
    movdqa (%eax), %xmm0
#endif
1:
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(misaligned_sse))
    NO_EXECUTABLE_STACK
