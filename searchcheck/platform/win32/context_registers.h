#ifndef SEARCHCHECK_CONTEXT_REGISTERS_H
#define SEARCHCHECK_CONTEXT_REGISTERS_H

// The registers of an exception's context, as the decoders need them.

#include <windows.h>

#include "platform/trap_registers.h"

// Safe in an exception handler: no allocation.
void ReadContextRegisters(CONTEXT &context, TrapRegisters *registers);

#endif
