/* The checked call's frame: what the trampoline (checked_call_ABI.S) is given and what it hands
 * back, as byte offsets that the assembly of all three ABIs and the C++ side (checked_call.cpp,
 * which holds the struct and checks each offset) share. Every word slot is 8 bytes wide; i386 uses
 * the low 4. An ABI uses as many of the register slots as it has callee-saved registers. */
#ifndef SEARCHCHECK_CHECKED_CALL_FRAME_H
#define SEARCHCHECK_CHECKED_CALL_FRAME_H

#define CF_FUNCTION 0      /* the routine's address */
#define CF_ARGS 8          /* 6 argument words, in the order of the routine's parameters */
#define CF_NARGS 56        /* how many of them it takes */
#define CF_SEEDS 64        /* 8 words put in the callee-saved registers before the call */
#define CF_AFTER 128       /* 8 words: those registers after it */
#define CF_JUNK 192        /* the word the stack below the call and the canaries are filled with */
#define CF_RESULT 200      /* the routine's return register */
#define CF_SP_BEFORE 208   /* the stack pointer at the call instruction */
#define CF_SP_AFTER 216    /* the stack pointer after the return */
#define CF_FLAGS_AFTER 224 /* the flags register after the return */
#define CF_MXCSR_BEFORE 232
#define CF_MXCSR_AFTER 236
#define CF_FCW_BEFORE 240 /* the x87 control word */
#define CF_FCW_AFTER 242
#define CF_CANARY_BAD 244   /* 1 + the first canary word found changed; 0: none */
#define CF_X87_ENV 248      /* fnstenv's 28 bytes after the call (the tag word at +8) */
#define CF_XINUSE_AFTER 280 /* XGETBV with ECX=1 after the call: the state components in use */
#define CF_USE_AVX 288      /* nonzero: the system enables AVX state, vzeroupper may run */
#define CF_READ_XINUSE 296  /* nonzero: XGETBV with ECX=1 exists */
#define CF_CHECKER_SP 304   /* the checker's stack pointer, with its own registers saved there */
/* nonzero: the routine runs with the trap flag set (a signal per instruction, its frame on the
 * routine's stack) */
#define CF_SINGLE_STEP 312
#define CF_CANARIES_AT 320 /* the address of the first canary word */
#define CF_XMM_SEEDS 328   /* 10 16-byte values put in the callee-saved XMM registers (Win64) */
#define CF_XMM_AFTER 488   /* 10 16-byte values: those registers after the call */
#define CF_SIZE 648

#define CF_JUNK_BELOW 2048 /* bytes of junk below the stack pointer at the call */
/* canary words right above what the call's stack gives the routine: the return address
 * (x86-64), the shadow space (Win64), the arguments (i386) */
#define CF_CANARIES 8

#endif
