#ifndef SEARCHCHECK_FAULT_INSTRUCTION_H
#define SEARCHCHECK_FAULT_INSTRUCTION_H

// What kind of instruction faulted, where the bytes say so simply: for a SIGSEGV at address 0
// (x86's general-protection fault), whether it is a legacy SSE instruction whose 16-byte memory
// operand must be aligned.

#include <cstdint>

// code: the faulting instruction's first bytes (at least 15 readable).
bool IsAlignedSseAccess(const unsigned char *code);

#endif
