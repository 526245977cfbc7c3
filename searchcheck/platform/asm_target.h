/* The object format's side of the trampolines' assembly: symbol names (a leading underscore on
 * 32-bit Windows, from the compiler's own prefix; none on 64-bit Windows), symbol types, sizes and
 * visibility (ELF only: GLOBAL_ names are the executable's own, EXPORTED_FUNCTION a library's
 * export), and the private frame word of the i386 trampoline (through the GOT in a
 * position-independent ELF executable, by its absolute address in a PE image). */
#ifndef SEARCHCHECK_ASM_TARGET_H
#define SEARCHCHECK_ASM_TARGET_H

/* Assembler text, not C: kept as written. */
// clang-format off
#if defined(__ELF__)
#define SYMBOL(name) name
#define GLOBAL_FUNCTION(name) \
    .globl name;              \
    .hidden name;             \
    .type name, @function
#define EXPORTED_FUNCTION(name) \
    .globl name;                \
    .type name, @function
#define GLOBAL_LABEL(name) \
    .globl name;           \
    .hidden name
#define GLOBAL_OBJECT(name) \
    .globl name;            \
    .hidden name;           \
    .type name, @object
#define END_SYMBOL(name) .size name, . - name
#define READ_ONLY_SECTION .section .rodata
#define NO_EXECUTABLE_STACK .section .note.GNU-stack, "", @progbits
/* reg := the address the GOT offsets of this file count from (clobbers nothing else). */
#define FRAME_BASE(reg, label) \
    call label;                \
    label:                     \
    popl reg;                  \
    addl $_GLOBAL_OFFSET_TABLE_ + (. - label), reg
#define FRAME_WORD(reg) current_frame@GOTOFF(reg)
#else
#if defined(__x86_64__)
#define SYMBOL(name) name /* 64-bit PE has no prefix (and an empty macro argument is not C90) */
#else
#define ASM_JOIN2(a, b) a##b
#define ASM_JOIN(a, b) ASM_JOIN2(a, b)
#define SYMBOL(name) ASM_JOIN(__USER_LABEL_PREFIX__, name)
#endif
#define GLOBAL_FUNCTION(name) .globl name
#define EXPORTED_FUNCTION(name) .globl name
#define GLOBAL_LABEL(name) .globl name
#define GLOBAL_OBJECT(name) .globl name
#define END_SYMBOL(name)
#define READ_ONLY_SECTION .section .rdata, "dr"
#define NO_EXECUTABLE_STACK
#define FRAME_BASE(reg, label)
#define FRAME_WORD(reg) current_frame
#endif
// clang-format on

#endif
