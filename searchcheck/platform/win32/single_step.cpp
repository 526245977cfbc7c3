// The single-stepped call on Windows: a vectored exception handler, first in line, takes each
// single-step exception of the call (the trap flag set by the trampoline). The system lays the
// exception's records on the routine's own stack, right below its stack pointer, as a signal
// frame is on POSIX. The handler counts the steps and leaves the trap flag clear when the call
// has returned to the trampoline, or after kMostSteps.
#include <windows.h>

#include <cstdint>

#include "platform/single_step.h"

extern "C" void searchcheck_checked_call_returned();

namespace {

constexpr DWORD kTrapFlag = 0x100;
PVOID g_handler = nullptr;
volatile std::size_t g_steps = 0;

LONG CALLBACK OnStep(EXCEPTION_POINTERS *pointers) {
    if (pointers->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    CONTEXT &context = *pointers->ContextRecord;
#if defined(_WIN64)
    const auto at = static_cast<uintptr_t>(context.Rip);
#else
    const auto at = static_cast<uintptr_t>(context.Eip);
#endif
    g_steps = g_steps + 1;
    if (at == reinterpret_cast<uintptr_t>(&searchcheck_checked_call_returned) ||
        g_steps > kMostSteps) {
        context.EFlags &= ~kTrapFlag;
    } else {
        context.EFlags |= kTrapFlag;
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void BeginSingleSteps() {
    g_steps = 0;
    g_handler = AddVectoredExceptionHandler(1, OnStep);
}

void EndSingleSteps() {
    if (g_handler != nullptr) {
        RemoveVectoredExceptionHandler(g_handler);
        g_handler = nullptr;
    }
}
