/* strstr-like search that changes the x87 control word (rounding toward zero) and does not
 * restore it. */
#include "platform/asm_target.h"
#include "faulty_abi.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(x87_control))
SYMBOL(x87_control):
    push $0x0f7f
    fldcw (SP)
    add $WORD, SP
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(x87_control))
    NO_EXECUTABLE_STACK
