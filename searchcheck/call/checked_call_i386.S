/* The checked call on i386 (cdecl): void searchcheck_checked_call(CallFrame *frame).
 *
 * The same call as on x86-64 (checked_call_sysv_x86_64.S), with the i386 ABI's facts: the arguments
 * are CF_NARGS words on the stack, the stack pointer 16-byte aligned at the call, CF_CANARIES junk
 * words right above the last argument (the caller's frame); the callee-saved registers are ebx,
 * esi, edi, ebp (the same on 32-bit Windows, whose cdecl this is too). The frame's address is
 * kept in a private word, reached as asm_target.h says. */
#include "platform/asm_target.h"
#include "call/checked_call_frame.h"

    .text
    GLOBAL_FUNCTION(SYMBOL(searchcheck_checked_call))
    .p2align 4
SYMBOL(searchcheck_checked_call):
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %edx
    FRAME_BASE(%ecx, .Lbase_before)
    movl %edx, FRAME_WORD(%ecx)
    movl %esp, CF_CHECKER_SP(%edx)
    stmxcsr CF_MXCSR_BEFORE(%edx)
    fnstcw CF_FCW_BEFORE(%edx)

    subl $(4 * 6 + 4 * CF_CANARIES + 64), %esp
    andl $-16, %esp
    cld
    movl CF_JUNK(%edx), %eax
    leal -CF_JUNK_BELOW(%esp), %edi
    movl $(CF_JUNK_BELOW / 4 + 6 + CF_CANARIES), %ecx
    rep stosl /* junk below the call's stack pointer, in the argument words and above them */
    xorl %ecx, %ecx
1:
    cmpl CF_NARGS(%edx), %ecx
    jae 2f
    movl CF_ARGS(%edx, %ecx, 8), %eax
    movl %eax, (%esp, %ecx, 4)
    incl %ecx
    jmp 1b
2:
    movl %esp, CF_SP_BEFORE(%edx)
    cmpl $0, CF_USE_AVX(%edx)
    je 3f
    vzeroupper
3:
    movl CF_SEEDS + 0(%edx), %ebx
    movl CF_SEEDS + 8(%edx), %esi
    movl CF_SEEDS + 16(%edx), %edi
    movl CF_SEEDS + 24(%edx), %ebp
    cmpl $0, CF_SINGLE_STEP(%edx)
    movl CF_FUNCTION(%edx), %eax
    je 9f
    pushfl
    orl $0x100, (%esp) /* TF: a trap after each instruction from the routine's first on */
    popfl
9:
    call *%eax
    GLOBAL_LABEL(SYMBOL(searchcheck_checked_call_returned))
SYMBOL(searchcheck_checked_call_returned):

    /* Away from the call's stack before the frame's address is fetched with a push. */
    movl %esp, %ecx
    subl $64, %esp
    FRAME_BASE(%edx, .Lbase_after)
    movl FRAME_WORD(%edx), %edx
    /* The flags, then AC (the alignment check) cleared before the trampoline's own accesses. */
    pushfl
    popl CF_FLAGS_AFTER(%edx)
    pushfl
    andl $0xfffbffff, (%esp)
    popfl
    movl %eax, CF_RESULT(%edx)
    movl %ecx, CF_SP_AFTER(%edx)
    movl %ebx, CF_AFTER + 0(%edx)
    movl %esi, CF_AFTER + 8(%edx)
    movl %edi, CF_AFTER + 16(%edx)
    movl %ebp, CF_AFTER + 24(%edx)
    /* The canaries above the arguments. */
    movl CF_SP_BEFORE(%edx), %edi
    movl CF_NARGS(%edx), %ecx
    leal (%edi, %ecx, 4), %edi
    movl %edi, CF_CANARIES_AT(%edx)
    movl CF_JUNK(%edx), %eax
    xorl %ecx, %ecx
4:
    cmpl %eax, (%edi, %ecx, 4)
    jne 5f
    incl %ecx
    cmpl $CF_CANARIES, %ecx
    jb 4b
    movl $-1, %ecx
5:
    incl %ecx
    movl %ecx, CF_CANARY_BAD(%edx)

    movl CF_CHECKER_SP(%edx), %esp
    stmxcsr CF_MXCSR_AFTER(%edx)
    fnstcw CF_FCW_AFTER(%edx)
    fnstenv CF_X87_ENV(%edx)
    movl %edx, %ebx
    cmpl $0, CF_READ_XINUSE(%ebx)
    je 6f
    movl $1, %ecx
    xgetbv
    movl %eax, CF_XINUSE_AFTER(%ebx)
    movl %edx, CF_XINUSE_AFTER + 4(%ebx)
6:
    cld
    cmpw $0xffff, CF_X87_ENV + 8(%ebx)
    je 8f
    fninit /* only when the x87 registers are in use: it is slow */
8:
    fldcw CF_FCW_BEFORE(%ebx)
    ldmxcsr CF_MXCSR_BEFORE(%ebx)
    cmpl $0, CF_USE_AVX(%ebx)
    je 7f
    vzeroupper
7:
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    END_SYMBOL(SYMBOL(searchcheck_checked_call))

/* The ABI's facts for the checker's messages (see checked_call_sysv_x86_64.S). */
    READ_ONLY_SECTION
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_registers))
SYMBOL(searchcheck_abi_registers):
    .asciz "ebx"
    .asciz "esi"
    .asciz "edi"
    .asciz "ebp"
    .asciz "esp"
    END_SYMBOL(SYMBOL(searchcheck_abi_registers))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_saved_count))
    .p2align 2
SYMBOL(searchcheck_abi_saved_count):
    .long 4
    END_SYMBOL(SYMBOL(searchcheck_abi_saved_count))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_wide_arguments))
SYMBOL(searchcheck_abi_wide_arguments):
    .long 0
    END_SYMBOL(SYMBOL(searchcheck_abi_wide_arguments))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_saved_xmm_count))
SYMBOL(searchcheck_abi_saved_xmm_count):
    .long 0
    END_SYMBOL(SYMBOL(searchcheck_abi_saved_xmm_count))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_shadow_bytes))
SYMBOL(searchcheck_abi_shadow_bytes):
    .long 0
    END_SYMBOL(SYMBOL(searchcheck_abi_shadow_bytes))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_red_zone))
SYMBOL(searchcheck_abi_red_zone):
    .long 0
    END_SYMBOL(SYMBOL(searchcheck_abi_red_zone))

    .bss
    .p2align 2
current_frame:
    .zero 4

    NO_EXECUTABLE_STACK
