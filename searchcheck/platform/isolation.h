#ifndef SEARCHCHECK_ISOLATION_H
#define SEARCHCHECK_ISOLATION_H

// Runs a numbered list of steps, each of which may call the routine under test, where a fault or
// an endless loop of that routine cannot take the checker down: in a child process (POSIX). A
// fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP) in a step is caught in the child, handed to
// the step's fault handler, and the run goes on with the next step; a step that runs longer than
// the time-out, or a child that dies in a step, costs that step only: the run goes on in a new
// child from the step after it.
//
// The child talks to the checker in fixed-size reports, in the order it makes them.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/trap_registers.h"

struct StepReport {
    uint64_t step = 0;
    uint32_t code = 0;  // what it reports, in the caller's own numbering
    int32_t signal = 0;
    int64_t values[6] = {};
    uint64_t in_child = 0;  // the caller's own count of what this child did, up to the report
};

// How a step was lost to the checker: it ran past the time-out, or its child died in it.
enum class LostHow : uint8_t { TimedOut, Died };

struct IsolatedRun {
    std::size_t count = 0;
    // In the child: step number `step`.
    std::function<void(std::size_t step)> run;
    // In the child, after `run(step)` was stopped by a fault of signal at address.
    std::function<void(std::size_t step, int signal, uintptr_t address)> on_fault;
    // In the checker: each report of the child.
    std::function<void(const StepReport &report)> on_report;
    // In the checker: a step lost to a time-out or to the child's death (signal, or 0 when it
    // exited of itself).
    std::function<void(std::size_t step, LostHow how, int signal)> on_lost;
    // In the checker, now and then: the number of steps begun so far.
    std::function<void(std::size_t begun)> on_progress;
    double timeout_seconds = 2.0;
    // The run stops after this many lost steps (each time-out costs a whole time-out).
    std::size_t max_lost = 3;
    // In the checker, now and then: whether the run is to stop now (the whole run's time is
    // spent); the step under way is then not run.
    std::function<bool()> out_of_time;
};

struct IsolatedRunEnd {
    std::size_t lost = 0;
    bool stopped = false;       // ended early: max_lost steps were lost
    std::size_t last_step = 0;  // the first step not run when stopped
    bool out_of_time = false;   // stopped by out_of_time
};

IsolatedRunEnd RunIsolated(const IsolatedRun &run);

// In the child, from run or on_fault: sends a report to the checker.
void SendStepReport(const StepReport &report);

// In the child, from on_fault: whether the fault was a write (a SIGSEGV whose page-fault error
// code says so).
bool FaultWasWrite();
// In the child, from on_fault: the address of the instruction that faulted.
uintptr_t FaultInstruction();
// In the child, from on_fault: the registers at the fault, and an address above every frame of
// the step's calls (the top of the stack part the step ran in).
const TrapRegisters &FaultRegisters();
uintptr_t StepStackTop();

// The name of a signal, for reports: "SIGSEGV".
const char *SignalName(int signal);
// How a child that was lost in a step ended, for reports: "the process died" (of a signal), or
// "the process ended itself" (signal 0: it exited, an exit call in the routine).
const char *LostChildEnd(int signal);

#endif
