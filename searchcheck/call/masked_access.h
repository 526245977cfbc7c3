#ifndef SEARCHCHECK_MASKED_ACCESS_H
#define SEARCHCHECK_MASKED_ACCESS_H

// Whether an instruction that a data watchpoint trapped after touched the watched byte. The
// debug registers fire on every byte of an access's whole operand, also on the elements a mask
// leaves out, which the instruction neither reads nor writes (nor can fault on): AVX-512 loads,
// stores and compares with an opmask, AVX vmaskmov and vpmaskmov. The judge decodes the
// instruction and takes its mask from the registers at the trap.

#include <cstdint>

#include "platform/trap_registers.h"

// registers: at the trap, so that registers.instruction is the address of the instruction after
// the one that accessed. False only when that instruction is shown not to have touched byte: a
// masked access whose mask is zero for the element holding it, or a prefetch (a hint, not a
// read). True for every other instruction, and where the decoding is not unique or the mask is
// not in the registers (unknown, or overwritten by the instruction itself).
bool TouchedByte(const TrapRegisters &registers, uintptr_t byte);

#endif
