#ifndef SEARCHCHECK_SINGLE_STEP_H
#define SEARCHCHECK_SINGLE_STEP_H

// A signal at each instruction of one checked call, delivered on the routine's own stack: the
// kernel lays each signal's frame right below the stack pointer (below the red zone on x86-64),
// as any signal handler of a real program may at any moment. A routine that keeps data there
// finds it overwritten. The trap flag is set by the trampoline; the handler counts the traps and
// clears the flag when the call returns to the trampoline, or after kMostSteps.

#include <cstddef>

inline constexpr std::size_t kMostSteps = 256;

// Puts the trap handler in place of the current SIGTRAP handler, or the current one back.
void BeginSingleSteps();
void EndSingleSteps();

#endif
