/* strstr-like search that writes into its caller's stack frame: the word right above its return
 * address (x86-64; on Win64 right above the 32 bytes of home space that are the callee's), or right
 * above its two arguments (i386), memory the caller's data holds. */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(caller_frame))
SYMBOL(caller_frame):
#if defined(_WIN64)
    movq $0, 40(%rsp)
#elif defined(__x86_64__)
    movq $0, 8(%rsp)
#else
    movl $0, 12(%esp)
#endif
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(caller_frame))
    NO_EXECUTABLE_STACK
