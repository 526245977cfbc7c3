/* strstr-like search that keeps its arguments below the red zone (x86-64: 256 bytes below rsp)
 * or below the stack pointer (i386, Win64), without moving the stack pointer, and reads them back:
 * memory that a signal's frame, or an exception's records, may overwrite between the two. Windows
 * overwrites the memory right below the stack pointer; Wine lays its records elsewhere: on 32-bit
 * Windows it overwrites the words right below esp and leaves the ones further down untouched, on
 * 64-bit Windows it leaves the first few hundred bytes below rsp untouched and overwrites the
 * ones 1024 bytes down, so the words are kept where both overwrite them. */
#include "platform/asm_target.h"
#include "faulty_abi.h"

#if defined(_WIN32)
#define BELOW 8
#else
#define BELOW 64
#endif

    .text
    EXPORTED_FUNCTION(SYMBOL(below_stack))
SYMBOL(below_stack):
#if defined(__x86_64__)
#if defined(_WIN32)
#define BELOW64 1024
#else
#define BELOW64 256
#endif
    movq ARG1, -BELOW64(%rsp)
    movq ARG2, -(BELOW64 + 8)(%rsp)
    xorl ARG1D, ARG1D
    xorl ARG2D, ARG2D
    movq -BELOW64(%rsp), ARG1
    movq -(BELOW64 + 8)(%rsp), ARG2
#else
    movl 4(%esp), %eax
    movl %eax, -BELOW(%esp)
    movl 8(%esp), %eax
    movl %eax, -(BELOW + 4)(%esp)
    xorl %eax, %eax
    movl -BELOW(%esp), %eax
    movl %eax, 4(%esp)
    movl -(BELOW + 4)(%esp), %eax
    movl %eax, 8(%esp)
#endif
    jmp SYMBOL(plain_strstr)
    END_SYMBOL(SYMBOL(below_stack))
    NO_EXECUTABLE_STACK
