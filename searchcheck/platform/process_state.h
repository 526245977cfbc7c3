#ifndef SEARCHCHECK_PROCESS_STATE_H
#define SEARCHCHECK_PROCESS_STATE_H

// The state of the process that a routine must leave as it found it, beyond its registers: how
// each signal is handled, the signal mask and the alternate signal stack (POSIX), the
// unhandled-exception filter (Windows). A routine's own handler for a fault is a fault of its
// own: it would catch the guard pages' faults that show its reads past its texts.
//
// Taken right before a checked call and compared right after it, in the worker. A change is put
// back at once, so that the checker's own fault handling works for the calls that follow.

#include <cstdint>

enum class StateChange : uint8_t {
    None,
    Handler,          // a handler installed for signal where there was another (or none)
    Disposition,      // signal's handling changed otherwise: its flags, or default or ignored
    SignalMask,       // the signal mask: signal is the first signal blocked or unblocked,
                      // blocked whether it now is
    AlternateStack,   // the alternate signal stack
    ExceptionFilter,  // the unhandled-exception filter
};

struct ProcessStateChange {
    StateChange change = StateChange::None;
    int signal = 0;
    bool blocked = false;
    explicit operator bool() const { return change != StateChange::None; }
};

// Records the state before a call.
void TakeProcessState();

// The first change since TakeProcessState, which it puts back; None if there is none.
ProcessStateChange CompareProcessState();

#endif
