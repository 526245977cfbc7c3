#ifndef SEARCHCHECK_CALL_FAULTS_H
#define SEARCHCHECK_CALL_FAULTS_H

// What a call broke besides its answer: a register or flag the ABI says survive the call, the
// stack, the floating-point and vector state, or bytes in and around its texts. Found in the child
// by the checked call (checked_call.h) and the write watch (write_watch.h), carried to the checker
// in a step report, and named there in a user's words.

#include <cstdint>
#include <string>

#include "phases/case_sets.h"
#include "platform/isolation.h"
struct Subject;

enum class CallFault : uint8_t {
    None,
    Register,        // a callee-saved register changed: detail is its index in the ABI's list
    VectorRegister,  // a callee-saved XMM register changed: detail its number, offset the first
                     // bit of the changed 64-bit half (0 or 64), before and after that half
    StackPointer,    // the stack pointer changed across the call
    CallerFrame,     // a canary of the caller's frame changed: offset its distance in bytes from
                     // the return address (64-bit ABIs) or the end of the arguments (i386)
    DirectionFlag,   // DF left set
    AlignmentCheck,  // AC left set
    ProcessState,    // the process's signal or exception handling changed: detail the
                     // StateChange (platform/process_state.h), offset the signal, before whether
                     // the signal is now blocked
    Mxcsr,           // MXCSR's control bits changed
    X87Control,      // the x87 control word changed
    X87Stack,        // the x87 tag word not empty: before is the tag word
    UpperState,      // upper YMM/ZMM state left in use: before is XGETBV(1)'s bitmap
    UpperHalves,     // another answer with junk in the upper halves of the 32-bit arguments: before
                     // the answer without, after the one with, detail the signal (0: no crash)
    BelowStack,      // another answer with a signal at each instruction (its frame below the
                     // stack pointer): before and after the answers, detail the signal
    Write,           // a byte changed: detail 0 the source, 1 the pattern; offset from its first
                     // byte; before and after the byte, or -1 when a read-only page caught it
};

struct CallCheck {
    CallFault fault = CallFault::None;
    int32_t detail = 0;
    int64_t before = 0;
    int64_t after = 0;
    int64_t offset = 0;
    explicit operator bool() const { return fault != CallFault::None; }
};

// The step report of a broken call (values: expected, actual and the check).
inline constexpr uint32_t kBrokenCallReport = 16;
StepReport BrokenCallReport(std::size_t step, int64_t expected, int64_t actual,
                            const CallCheck &check);
CallCheck CallCheckOf(const StepReport &report);

// "rbp changed across the call (0x... before, 0x... after)", for the call on input.
std::string CallFaultText(const Subject &subject, const CallCheck &check, const TextCase &input);

// The comment for the line of C that repeats the call: what that line alone does not show.
std::string CallFaultNote(const CallCheck &check);

#endif
