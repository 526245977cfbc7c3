#ifndef SEARCHCHECK_TRAP_REGISTERS_H
#define SEARCHCHECK_TRAP_REGISTERS_H

// The registers of the thread as a trap or a fault stopped it, read from the context the system
// hands to its handler (a signal's ucontext, an exception's CONTEXT): what the decoder of the
// instruction there needs to compute its memory operand and its mask. The platform halves fill
// it; parts the context does not hold are marked unknown, never guessed.

#include <cstdint>

struct TrapRegisters {
    // The general registers by their x86 number (ax cx dx bx sp bp si di, then r8 to r15 on
    // x86-64), and the instruction pointer.
    uintptr_t general[16] = {};
    uintptr_t instruction = 0;
    // The AVX-512 opmask registers k0 to k7.
    bool opmask_known = false;
    uint64_t opmask[8] = {};
    // The low 256 bits of the vector registers 0 to 15 (0 to 7 on i386), xmm's bytes first.
    bool vectors_known = false;
    unsigned char vector[16][32] = {};
};

inline constexpr int kStackPointerNumber = 4;

#endif
