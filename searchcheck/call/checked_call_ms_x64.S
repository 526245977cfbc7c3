/* The checked call on 64-bit Windows: void searchcheck_checked_call(CallFrame *frame).
 *
 * The same call as on x86-64 System V (checked_call_sysv_x86_64.S), with the Win64 ABI's facts: the
 * frame comes in rcx; the routine's first four arguments go in rcx, rdx, r8, r9 and the rest on
 * the stack past the 32 bytes of shadow space that the caller gives the routine right above the
 * return address (the routine may write there; nothing is checked in it); the callee-saved
 * registers are rbx, rbp, rdi, rsi, r12-r15 and xmm6-xmm15, all of them seeded before the call and
 * compared after it; the stack pointer is 16-byte aligned at the call; there is no red zone.
 * CF_CANARIES junk words lie right above the shadow space and the stack arguments (the caller's
 * frame), CF_JUNK_BELOW bytes of junk below the stack pointer. The checker's own callee-saved
 * registers, xmm6-xmm15 among them, are kept on its stack and given back after the call, with DF
 * clear, MXCSR and the x87 control word as they were, the x87 stack empty, the upper vector state
 * clean. With CF_SINGLE_STEP the routine runs with the trap flag set; the exception handler clears
 * it again at searchcheck_checked_call_returned. */
#include "platform/asm_target.h"
#include "call/checked_call_frame.h"
#include "call/checked_call_x86_64_common.h"

#define SHADOW_BYTES 32
#define REGISTER_ARGS 4
#define STACK_ARGS 2        /* the argument words of CF_ARGS past the fourth */
#define XMM_SAVE (10 * 16 + 8) /* the checker's xmm6-xmm15, and 8 to align them */

    .text
    GLOBAL_FUNCTION(SYMBOL(searchcheck_checked_call))
    .p2align 4
SYMBOL(searchcheck_checked_call):
    pushq %rbx
    pushq %rbp
    pushq %rdi
    pushq %rsi
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $XMM_SAVE, %rsp
    movdqu %xmm6, 0(%rsp)
    movdqu %xmm7, 16(%rsp)
    movdqu %xmm8, 32(%rsp)
    movdqu %xmm9, 48(%rsp)
    movdqu %xmm10, 64(%rsp)
    movdqu %xmm11, 80(%rsp)
    movdqu %xmm12, 96(%rsp)
    movdqu %xmm13, 112(%rsp)
    movdqu %xmm14, 128(%rsp)
    movdqu %xmm15, 144(%rsp)
    movq %rcx, current_frame(%rip)
    movq %rsp, CF_CHECKER_SP(%rcx)
    stmxcsr CF_MXCSR_BEFORE(%rcx)
    fnstcw CF_FCW_BEFORE(%rcx)
    movq %rcx, %r11

    subq $(SHADOW_BYTES + 8 * STACK_ARGS + 8 * CF_CANARIES), %rsp
    andq $-16, %rsp
    cld
    movq CF_JUNK(%r11), %rax
    leaq -CF_JUNK_BELOW(%rsp), %rdi
    movl $(CF_JUNK_BELOW / 8 + SHADOW_BYTES / 8 + STACK_ARGS + CF_CANARIES), %ecx
    rep stosq /* junk below the call's stack pointer, in the shadow space and the words above it */
    /* The arguments past the fourth, right above the shadow space: argument i at 8 * i. */
    movl $REGISTER_ARGS, %ecx
1:
    cmpq CF_NARGS(%r11), %rcx
    jae 2f
    movq CF_ARGS(%r11, %rcx, 8), %rax
    movq %rax, (%rsp, %rcx, 8)
    incl %ecx
    jmp 1b
2:
    leaq (%rsp, %rcx, 8), %rax
    movq %rax, CF_CANARIES_AT(%r11) /* right above the stack arguments, if any */
    movq %rsp, CF_SP_BEFORE(%r11)
    cmpq $0, CF_USE_AVX(%r11)
    je 3f
    vzeroupper
3:
    movq CF_SEEDS + 0(%r11), %rbx
    movq CF_SEEDS + 8(%r11), %rbp
    movq CF_SEEDS + 16(%r11), %rdi
    movq CF_SEEDS + 24(%r11), %rsi
    movq CF_SEEDS + 32(%r11), %r12
    movq CF_SEEDS + 40(%r11), %r13
    movq CF_SEEDS + 48(%r11), %r14
    movq CF_SEEDS + 56(%r11), %r15
    movdqu CF_XMM_SEEDS + 0(%r11), %xmm6
    movdqu CF_XMM_SEEDS + 16(%r11), %xmm7
    movdqu CF_XMM_SEEDS + 32(%r11), %xmm8
    movdqu CF_XMM_SEEDS + 48(%r11), %xmm9
    movdqu CF_XMM_SEEDS + 64(%r11), %xmm10
    movdqu CF_XMM_SEEDS + 80(%r11), %xmm11
    movdqu CF_XMM_SEEDS + 96(%r11), %xmm12
    movdqu CF_XMM_SEEDS + 112(%r11), %xmm13
    movdqu CF_XMM_SEEDS + 128(%r11), %xmm14
    movdqu CF_XMM_SEEDS + 144(%r11), %xmm15
    movq CF_ARGS + 0(%r11), %rcx
    movq CF_ARGS + 8(%r11), %rdx
    movq CF_ARGS + 16(%r11), %r8
    movq CF_ARGS + 24(%r11), %r9
    CALL_ROUTINE
    GLOBAL_LABEL(SYMBOL(searchcheck_checked_call_returned))
SYMBOL(searchcheck_checked_call_returned):
    movq current_frame(%rip), %r11
    RECORD_FLAGS
    movq %rax, CF_RESULT(%r11)
    movq %rsp, CF_SP_AFTER(%r11)
    movq %rbx, CF_AFTER + 0(%r11)
    movq %rbp, CF_AFTER + 8(%r11)
    movq %rdi, CF_AFTER + 16(%r11)
    movq %rsi, CF_AFTER + 24(%r11)
    movq %r12, CF_AFTER + 32(%r11)
    movq %r13, CF_AFTER + 40(%r11)
    movq %r14, CF_AFTER + 48(%r11)
    movq %r15, CF_AFTER + 56(%r11)
    movdqu %xmm6, CF_XMM_AFTER + 0(%r11)
    movdqu %xmm7, CF_XMM_AFTER + 16(%r11)
    movdqu %xmm8, CF_XMM_AFTER + 32(%r11)
    movdqu %xmm9, CF_XMM_AFTER + 48(%r11)
    movdqu %xmm10, CF_XMM_AFTER + 64(%r11)
    movdqu %xmm11, CF_XMM_AFTER + 80(%r11)
    movdqu %xmm12, CF_XMM_AFTER + 96(%r11)
    movdqu %xmm13, CF_XMM_AFTER + 112(%r11)
    movdqu %xmm14, CF_XMM_AFTER + 128(%r11)
    movdqu %xmm15, CF_XMM_AFTER + 144(%r11)
    CHECK_CANARIES
    RECORD_STATE_AND_RESTORE
    movdqu 0(%rsp), %xmm6
    movdqu 16(%rsp), %xmm7
    movdqu 32(%rsp), %xmm8
    movdqu 48(%rsp), %xmm9
    movdqu 64(%rsp), %xmm10
    movdqu 80(%rsp), %xmm11
    movdqu 96(%rsp), %xmm12
    movdqu 112(%rsp), %xmm13
    movdqu 128(%rsp), %xmm14
    movdqu 144(%rsp), %xmm15
    addq $XMM_SAVE, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rsi
    popq %rdi
    popq %rbp
    popq %rbx
    ret
    END_SYMBOL(SYMBOL(searchcheck_checked_call))

/* The ABI's facts for the checker's messages (see checked_call_sysv_x86_64.S). */
    READ_ONLY_SECTION
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_registers))
SYMBOL(searchcheck_abi_registers):
    .asciz "rbx"
    .asciz "rbp"
    .asciz "rdi"
    .asciz "rsi"
    .asciz "r12"
    .asciz "r13"
    .asciz "r14"
    .asciz "r15"
    .asciz "rsp"
    END_SYMBOL(SYMBOL(searchcheck_abi_registers))
    .p2align 2
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_saved_count))
SYMBOL(searchcheck_abi_saved_count):
    .long 8
    END_SYMBOL(SYMBOL(searchcheck_abi_saved_count))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_wide_arguments))
SYMBOL(searchcheck_abi_wide_arguments):
    .long 1
    END_SYMBOL(SYMBOL(searchcheck_abi_wide_arguments))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_saved_xmm_count))
SYMBOL(searchcheck_abi_saved_xmm_count):
    .long 10
    END_SYMBOL(SYMBOL(searchcheck_abi_saved_xmm_count))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_shadow_bytes))
SYMBOL(searchcheck_abi_shadow_bytes):
    .long SHADOW_BYTES
    END_SYMBOL(SYMBOL(searchcheck_abi_shadow_bytes))
    GLOBAL_OBJECT(SYMBOL(searchcheck_abi_red_zone))
SYMBOL(searchcheck_abi_red_zone):
    .long 0
    END_SYMBOL(SYMBOL(searchcheck_abi_red_zone))

    .bss
    .p2align 3
current_frame:
    .zero 8
