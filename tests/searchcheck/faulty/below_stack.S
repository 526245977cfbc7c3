/* strstr-like search that keeps its arguments below the red zone (x86-64: 256 bytes below rsp)
 * or below the stack pointer (i386, Win64), without moving the stack pointer, and reads them back:
 * memory that a signal's frame, or an exception's records, may overwrite between the two. */
#include "asm_target.h"

    .text
    EXPORTED_FUNCTION(SYMBOL(below_stack))
SYMBOL(below_stack):
#if defined(_WIN64)
    movq %rcx, -256(%rsp)
    movq %rdx, -264(%rsp)
    xorl %ecx, %ecx
    xorl %edx, %edx
    movq -256(%rsp), %rcx
    movq -264(%rsp), %rdx
    jmp SYMBOL(plain_strstr)
#elif defined(__x86_64__)
    movq %rdi, -256(%rsp)
    movq %rsi, -264(%rsp)
    xorl %edi, %edi
    xorl %esi, %esi
    movq -256(%rsp), %rdi
    movq -264(%rsp), %rsi
    jmp SYMBOL(plain_strstr)
#else
    movl 4(%esp), %eax
    movl %eax, -64(%esp)
    movl 8(%esp), %eax
    movl %eax, -68(%esp)
    xorl %eax, %eax
    movl -64(%esp), %eax
    movl %eax, 4(%esp)
    movl -68(%esp), %eax
    movl %eax, 8(%esp)
    jmp SYMBOL(plain_strstr)
#endif
    END_SYMBOL(SYMBOL(below_stack))
    NO_EXECUTABLE_STACK
