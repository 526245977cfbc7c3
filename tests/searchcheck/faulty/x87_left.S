/* strstr-like search that leaves a value on the x87 stack (fld1 without fstp). */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(x87_left))
SYMBOL(x87_left):
    fld1
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(x87_left))
    NO_EXECUTABLE_STACK
