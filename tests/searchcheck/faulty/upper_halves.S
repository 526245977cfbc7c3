/* InstrQV-like search (x86-64) that compares its 32-bit argument start with 1 as a 64-bit
 * register: it relies on the upper 32 bits of start, which the ABI leaves undefined, and with junk
 * there it takes start for another value and answers 0 (no match). */
#include "platform/asm_target.h"
#include "faulty_abi.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(upper_halves))
SYMBOL(upper_halves):
    cmpq $1, ARG1
    jne .Lnone
    movq ARG2, ARG1
    movq ARG3, ARG2
    jmp SYMBOL(plain_position)
.Lnone:
    xorl %eax, %eax
    ret
    END_SYMBOL(SYMBOL(upper_halves))
    NO_EXECUTABLE_STACK
