/*
 * Swaps in a SIGTRAP handler that counts single-step traps and ends the stepping by editing the
 * interrupted code's saved flags.
 */
#include <signal.h>
#include <sys/ucontext.h>

#include <cstdint>

#include "platform/single_step.h"

extern "C" void searchcheck_checked_call_returned();

namespace {

constexpr greg_t kTrapFlag = 0x100;
#if defined(__x86_64__)
constexpr int kInstructionPointer = REG_RIP;
#else
constexpr int kInstructionPointer = REG_EIP;
#endif

// Holds one saved handler, so Begin and End must alternate: a second Begin would overwrite it with
// OnStep.
struct sigaction g_previous;
volatile std::size_t g_steps = 0;

void OnStep(int, siginfo_t *, void *context) {
    auto &registers = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
    const auto at = static_cast<uintptr_t>(registers[kInstructionPointer]);
    g_steps = g_steps + 1;
    // The count is raised first, so with kMostSteps at 256 the 257th trap is the one that stops
    // the stepping.
    if (at == reinterpret_cast<uintptr_t>(&searchcheck_checked_call_returned) ||
        g_steps > kMostSteps) {
        registers[REG_EFL] &= ~kTrapFlag;
    }
}

}  // namespace

void BeginSingleSteps() {
    struct sigaction action {};
    action.sa_sigaction = OnStep;
    action.sa_flags = SA_SIGINFO;  // not SA_ONSTACK: the frames go on the routine's stack
    sigemptyset(&action.sa_mask);
    g_steps = 0;
    sigaction(SIGTRAP, &action, &g_previous);
}

void EndSingleSteps() {
    sigaction(SIGTRAP, &g_previous, nullptr);
}
