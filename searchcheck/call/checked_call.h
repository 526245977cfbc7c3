#ifndef SEARCHCHECK_CHECKED_CALL_H
#define SEARCHCHECK_CHECKED_CALL_H

// The checked call: every call searchcheck makes of the routine under test goes through a small
// trampoline of the build's ABI (call/checked_call_sysv_x86_64.S, call/checked_call_ms_x64.S,
// call/checked_call_i386.S) that calls it the way the ABI allows and no kinder (fresh random values
// in the callee-saved registers, junk in the upper halves of 32-bit arguments when asked, junk
// below the stack pointer, the stack aligned as the ABI says, DF clear), checks afterwards what the
// ABI says the call must leave as it found it, and gives the checker its own state back, so that a
// faulty routine corrupts neither the checker nor a later call.

#include <cstddef>
#include <cstdint>

#include "call/call_faults.h"
#include "call/checked_call_frame.h"
#include "routine_table.h"

// An address result of null. An address result is the offset of the address from the source,
// whatever it is (hay - 1 is -1); no address can lie this far from the source on x86, so no
// result can equal it.
inline constexpr int64_t kNullResult = INT64_MIN;

struct CheckedOutcome {
    int64_t result = 0;  // in the routine's result form; addresses as above
    CallCheck broke;     // the first thing the call left broken, if any
};

// What a call is made harder by, beyond what every checked call does.
enum class CallStress : uint8_t {
    None,
    JunkUpperHalves,  // junk in the upper 32 bits of 32-bit arguments, where the ABI has them
    SignalEachStep,   // a signal at each instruction, its frame on the routine's stack
};

// Calls function, a routine of the convention (InstrQV, strstr or memmem), on the search.
CheckedOutcome CheckedCall(routines::Convention convention, void (*function)(),
                           const routines::Search &search, CallStress stress = CallStress::None);

// The routine removes its own stack arguments (--call stdcall): its call is expected to return
// with the stack pointer above them. Set once, before any call.
void SetCalleePopsArguments(bool callee_pops);

// Whether calls of the convention have 32-bit arguments with upper halves the ABI leaves
// undefined (InstrQV's start and mode on x86-64).
bool HasUpperHalves(routines::Convention convention);

// The expected answer of the table's form (routines::Expected) in the form of CheckedCall.
int64_t CheckedForm(routines::Convention convention, int64_t expected);

// The ABI's names: of the callee-saved register index, and of the stack pointer.
const char *CalleeSavedName(int index);
const char *StackPointerName();

// The ABI's bytes right above the return address that belong to the routine (Win64's shadow
// space; 0 elsewhere), and below the stack pointer that no signal touches (the red zone).
int ShadowSpaceBytes();
int RedZoneBytes();

#endif
