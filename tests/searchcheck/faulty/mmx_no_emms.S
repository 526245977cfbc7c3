/* strstr-like search that uses an MMX register and returns without emms. */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(mmx_no_emms))
SYMBOL(mmx_no_emms):
    pxor %mm0, %mm0
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(mmx_no_emms))
    NO_EXECUTABLE_STACK
