#ifndef SEARCHCHECK_MEMORY_OPERAND_H
#define SEARCHCHECK_MEMORY_OPERAND_H

// An x86 instruction's memory operand as its ModRM byte, SIB byte and displacement give it, and
// its address from the registers of a stopped thread.

#include <cstdint>

#include "platform/trap_registers.h"

struct MemoryOperand {
    int base = -1;   // a general register's number, -1: none
    int index = -1;  // the same, scaled
    int scale = 1;
    int64_t displacement = 0;
    bool instruction_relative = false;  // x86-64's RIP-relative form
    int length = 0;                     // the bytes of ModRM, SIB and displacement
};

// Whether an x86-64 build decodes: REX, EVEX's extension bits and RIP-relative addressing.
inline constexpr bool kLongMode = sizeof(void *) == 8;

// Decodes the operand whose ModRM byte is at code, the REX (or VEX/EVEX) B and X bits extending
// base and index, an 8-bit displacement scaled by disp8_scale (EVEX's compressed displacement,
// 1 elsewhere). False when ModRM names a register, not memory.
bool DecodeMemoryOperand(const unsigned char *code, bool rex_b, bool rex_x, int disp8_scale,
                         MemoryOperand *operand);

// The operand's address; next is the address of the instruction after (RIP-relative's base).
uintptr_t OperandAddress(const MemoryOperand &operand, const TrapRegisters &registers,
                         uintptr_t next);

#endif
