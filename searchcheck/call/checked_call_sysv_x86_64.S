/* The checked call on x86-64 (System V): void searchcheck_checked_call(CallFrame *frame).
 *
 * Saves the checker's callee-saved registers on its own stack and its stack pointer in the frame,
 * and keeps the frame's address in a private word: after the call no register and not even the
 * stack pointer can be trusted. Below the checker's frame it lays the call's stack: the stack
 * pointer 16-byte aligned at the call, CF_CANARIES junk words right above the return address (the
 * caller's frame, which the routine must not write), CF_JUNK_BELOW bytes of junk below it (so that
 * a routine that reads stack it never wrote sees junk, not what happens to lie there). It puts the
 * frame's seeds in rbx, rbp, r12-r15, the arguments in rdi, rsi, rdx, rcx, r8, r9 as given (the
 * caller puts junk in the upper halves of 32-bit ones), clears DF and, where AVX state exists,
 * the upper halves of the vector registers; calls. After it records every register the ABI says
 * survive, the stack pointer, the canaries, the flags, MXCSR, the x87 control and tag words and
 * the vector state in use; then gives the checker its own state back: DF clear, MXCSR and the x87
 * control word as they were, the x87 stack empty, the upper vector state clean. With
 * CF_SINGLE_STEP it sets the trap flag for the call; the trap handler clears it again at
 * searchcheck_checked_call_returned. */
#include "call/checked_call_frame.h"
#include "call/checked_call_x86_64_common.h"

    .text
    .globl searchcheck_checked_call
    .hidden searchcheck_checked_call
    .type searchcheck_checked_call, @function
    .p2align 4
searchcheck_checked_call:
    pushq %rbx
    pushq %rbp
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    movq %rdi, current_frame(%rip)
    movq %rsp, CF_CHECKER_SP(%rdi)
    stmxcsr CF_MXCSR_BEFORE(%rdi)
    fnstcw CF_FCW_BEFORE(%rdi)
    movq %rdi, %r11

    subq $(8 * CF_CANARIES + 64), %rsp
    andq $-16, %rsp
    cld
    movq CF_JUNK(%r11), %rax
    leaq -CF_JUNK_BELOW(%rsp), %rdi
    movl $(CF_JUNK_BELOW / 8 + CF_CANARIES), %ecx
    rep stosq /* junk below the call's stack pointer, canaries from it up */
    movq %rsp, CF_SP_BEFORE(%r11)
    movq %rsp, CF_CANARIES_AT(%r11) /* right above the return address */
    cmpq $0, CF_USE_AVX(%r11)
    je 1f
    vzeroupper
1:
    movq CF_SEEDS + 0(%r11), %rbx
    movq CF_SEEDS + 8(%r11), %rbp
    movq CF_SEEDS + 16(%r11), %r12
    movq CF_SEEDS + 24(%r11), %r13
    movq CF_SEEDS + 32(%r11), %r14
    movq CF_SEEDS + 40(%r11), %r15
    movq CF_ARGS + 0(%r11), %rdi
    movq CF_ARGS + 8(%r11), %rsi
    movq CF_ARGS + 16(%r11), %rdx
    movq CF_ARGS + 24(%r11), %rcx
    movq CF_ARGS + 32(%r11), %r8
    movq CF_ARGS + 40(%r11), %r9
    CALL_ROUTINE
    .globl searchcheck_checked_call_returned
    .hidden searchcheck_checked_call_returned
searchcheck_checked_call_returned:
    movq current_frame(%rip), %r11
    RECORD_FLAGS
    movq %rax, CF_RESULT(%r11)
    movq %rsp, CF_SP_AFTER(%r11)
    movq %rbx, CF_AFTER + 0(%r11)
    movq %rbp, CF_AFTER + 8(%r11)
    movq %r12, CF_AFTER + 16(%r11)
    movq %r13, CF_AFTER + 24(%r11)
    movq %r14, CF_AFTER + 32(%r11)
    movq %r15, CF_AFTER + 40(%r11)
    CHECK_CANARIES
    RECORD_STATE_AND_RESTORE
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbp
    popq %rbx
    ret
    .size searchcheck_checked_call, . - searchcheck_checked_call

/* The ABI's facts for the checker's messages: the callee-saved registers in the order of the
 * frame's seeds, then the stack pointer; how many XMM registers are callee-saved (the last ones);
 * whether 32-bit arguments have upper halves; the shadow space and the red zone, in bytes. */
    .section .rodata
    .globl searchcheck_abi_registers
    .hidden searchcheck_abi_registers
    .type searchcheck_abi_registers, @object
searchcheck_abi_registers:
    .asciz "rbx"
    .asciz "rbp"
    .asciz "r12"
    .asciz "r13"
    .asciz "r14"
    .asciz "r15"
    .asciz "rsp"
    .size searchcheck_abi_registers, . - searchcheck_abi_registers
    .globl searchcheck_abi_saved_count
    .hidden searchcheck_abi_saved_count
    .type searchcheck_abi_saved_count, @object
    .p2align 2
searchcheck_abi_saved_count:
    .long 6
    .size searchcheck_abi_saved_count, 4
    .globl searchcheck_abi_wide_arguments
    .hidden searchcheck_abi_wide_arguments
    .type searchcheck_abi_wide_arguments, @object
searchcheck_abi_wide_arguments:
    .long 1
    .size searchcheck_abi_wide_arguments, 4
    .globl searchcheck_abi_saved_xmm_count
    .hidden searchcheck_abi_saved_xmm_count
    .type searchcheck_abi_saved_xmm_count, @object
searchcheck_abi_saved_xmm_count:
    .long 0
    .size searchcheck_abi_saved_xmm_count, 4
    .globl searchcheck_abi_shadow_bytes
    .hidden searchcheck_abi_shadow_bytes
    .type searchcheck_abi_shadow_bytes, @object
searchcheck_abi_shadow_bytes:
    .long 0
    .size searchcheck_abi_shadow_bytes, 4
    .globl searchcheck_abi_red_zone
    .hidden searchcheck_abi_red_zone
    .type searchcheck_abi_red_zone, @object
searchcheck_abi_red_zone:
    .long 128
    .size searchcheck_abi_red_zone, 4

    .bss
    .p2align 3
current_frame:
    .zero 8

    .section .note.GNU-stack, "", @progbits
