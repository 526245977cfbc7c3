/* What the two x86-64 trampolines (checked_call_sysv_x86_64.S for System V,
 * checked_call_ms_x64.S for Microsoft x64) do alike at the call and after the routine returns, as
 * assembler macros; the frame's address is in r11 for both.
 *
 *   CALL_ROUTINE             calls the frame's routine, with the trap flag set when
 *                            CF_SINGLE_STEP asks for it (r11 then holds the routine's address)
 *   CHECK_CANARIES           the CF_CANARIES words from CF_CANARIES_AT against the junk word, the
 *                            first changed one in CF_CANARY_BAD; run before anything is pushed
 *   RECORD_FLAGS             first thing after the return: records the flags and clears AC, the
 *                            alignment check, before the trampoline's own code touches memory
 *                            that a set AC would fault on
 *   RECORD_STATE_AND_RESTORE back on the checker's stack: records MXCSR, the x87
 *                            environment and the vector state in use, then gives the checker its
 *                            own state back (DF clear, the x87 stack empty, the x87 control word
 *                            and MXCSR as they were, the upper vector state clean)
 *
 * The two after the call clobber rax, rcx, rdx and rdi. */
#ifndef SEARCHCHECK_CHECKED_CALL_X86_64_COMMON_H
#define SEARCHCHECK_CHECKED_CALL_X86_64_COMMON_H

#include "call/checked_call_frame.h"

// clang-format off
    .macro CALL_ROUTINE
    cmpq $0, CF_SINGLE_STEP(%r11)
    movq CF_FUNCTION(%r11), %r11
    je 6f
    pushfq
    orq $0x100, (%rsp) /* TF: a trap after each instruction from the routine's first on */
    popfq
6:
    call *%r11
    .endm

    .macro CHECK_CANARIES
    movq CF_CANARIES_AT(%r11), %rdi
    movq CF_JUNK(%r11), %rax
    xorl %ecx, %ecx
1:
    cmpq %rax, (%rdi, %rcx, 8)
    jne 2f
    incl %ecx
    cmpl $CF_CANARIES, %ecx
    jb 1b
    movl $-1, %ecx
2:
    incl %ecx
    movl %ecx, CF_CANARY_BAD(%r11)
    .endm

    .macro RECORD_FLAGS
    pushfq
    popq CF_FLAGS_AFTER(%r11)
    pushfq
    andl $0xfffbffff, (%rsp) /* AC */
    popfq
    .endm

    .macro RECORD_STATE_AND_RESTORE
    movq CF_CHECKER_SP(%r11), %rsp
    stmxcsr CF_MXCSR_AFTER(%r11)
    fnstcw CF_FCW_AFTER(%r11)
    fnstenv CF_X87_ENV(%r11)
    cmpq $0, CF_READ_XINUSE(%r11)
    je 1f
    movl $1, %ecx
    xgetbv
    movl %eax, CF_XINUSE_AFTER(%r11)
    movl %edx, CF_XINUSE_AFTER + 4(%r11)
1:
    cld
    cmpw $0xffff, CF_X87_ENV + 8(%r11)
    je 2f
    fninit /* only when the x87 registers are in use: it is slow */
2:
    fldcw CF_FCW_BEFORE(%r11)
    ldmxcsr CF_MXCSR_BEFORE(%r11)
    cmpq $0, CF_USE_AVX(%r11)
    je 3f
    vzeroupper
3:
    .endm
// clang-format on

#endif
