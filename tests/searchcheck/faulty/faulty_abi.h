/* The ABIs' names for the assembly faulty routines: the stack pointer and a stack word, the first
 * three argument registers of x86-64 (SysV: rdi, rsi, rdx; Win64: rcx, rdx, r8), and the plain
 * searches' visibility. */
#ifndef FAULTY_ABI_H
#define FAULTY_ABI_H

#if defined(__x86_64__)
#define SP % rsp
#define WORD 8
#else
#define SP % esp
#define WORD 4
#endif

#if defined(_WIN64)
#define ARG1 % rcx
#define ARG1D % ecx
#define ARG2 % rdx
#define ARG2D % edx
#define ARG3 % r8
#elif defined(__x86_64__)
#define ARG1 % rdi
#define ARG1D % edi
#define ARG2 % rsi
#define ARG2D % esi
#define ARG3 % rdx
#endif

/* The plain searches the assembly jumps to: hidden on ELF, so that the jump reaches them directly
 * (a DLL exports only what it is told to, or everything when told nothing; either way a jump
 * within it is direct). */
#if defined(__ELF__)
#define LOCAL_TO_LIBRARY __attribute__((visibility("hidden")))
#else
#define LOCAL_TO_LIBRARY
#endif

#endif
