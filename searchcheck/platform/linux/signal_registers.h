#ifndef SEARCHCHECK_SIGNAL_REGISTERS_H
#define SEARCHCHECK_SIGNAL_REGISTERS_H

// The registers of a signal's context (the handler's third argument), as the decoders need them.

#include <sys/ucontext.h>

#include "platform/trap_registers.h"

// Safe in a signal handler: no allocation, no call but CPUID.
void ReadSignalRegisters(const ucontext_t &context, TrapRegisters *registers);

#endif
