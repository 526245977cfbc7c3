#ifndef SEARCHCHECK_FAULT_INSTRUCTION_H
#define SEARCHCHECK_FAULT_INSTRUCTION_H

// What kind of instruction faulted, where the bytes say so simply: for a SIGSEGV at address 0
// (x86's general-protection fault), whether it is a legacy SSE instruction whose 16-byte memory
// operand must be aligned, and whether that operand was on the stack.

#include <cstdint>
#include <string>

#include "platform/trap_registers.h"

// The step report's word for a general-protection fault at registers.instruction (whose first 15
// bytes are readable): 0 when the
// instruction is not such an access, 1 when it is one whose operand is not on the stack, else
// the stack pointer at the fault: the operand lay on the stack, between the red zone below the
// stack pointer and stack_top.
int64_t AlignedSseFault(const TrapRegisters &registers, uintptr_t stack_top);

// What the report adds for that word (an empty text for 0 and 1): "; the address is on the
// stack, ...".
std::string AlignedSseStackNote(int64_t fault);

#endif
