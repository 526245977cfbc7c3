/* strstr-like search that returns with the direction flag set (std without cld). */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(direction_flag))
SYMBOL(direction_flag):
    std
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(direction_flag))
    NO_EXECUTABLE_STACK
