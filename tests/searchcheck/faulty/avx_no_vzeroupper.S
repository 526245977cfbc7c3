/* strstr-like search that uses a 256-bit AVX register and returns without vzeroupper. */
#include "platform/asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(avx_no_vzeroupper))
SYMBOL(avx_no_vzeroupper):
    vpcmpeqb %ymm0, %ymm0, %ymm0
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(avx_no_vzeroupper))
    NO_EXECUTABLE_STACK
