/* strstr-like search that changes MXCSR (flush to zero, denormals are zero, round toward zero) and
 * does not restore it. */
#include "platform/asm_target.h"
#include "faulty_abi.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(mxcsr_changed))
SYMBOL(mxcsr_changed):
    push $0xffc0
    ldmxcsr (SP)
    add $WORD, SP
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(mxcsr_changed))
    NO_EXECUTABLE_STACK
