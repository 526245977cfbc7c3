// The POSIX half of process_state.h: every signal's sigaction, the mask and sigaltstack.
//
// A query is a system call: all of them at each call made a --quick run four times as long. So
// each call compares the signals of the faults that the guard pages and the checker's other
// traps raise (a handler of the routine's there hides its reads past its texts, and breaks the
// checker); every kSweepEvery-th call compares every signal, the mask and the alternate stack
// as well, and a change there is reported at that call, which may be later than the one that
// made it.
#include "platform/process_state.h"

#include <pthread.h>

#include <csignal>
#include <cstring>

namespace {

#ifdef NSIG
constexpr int kSignals = NSIG;
#else
constexpr int kSignals = 65;
#endif

struct State {
    struct sigaction actions[kSignals];
    bool known[kSignals];  // whether sigaction answered for the signal (not the C library's own)
    sigset_t mask;
    stack_t alternate;
};

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS};
constexpr unsigned kSweepEvery = 256;

State g_before;
bool g_sweep = false;  // whether this call's comparison is of everything

void Take(State *s) {
    if (!g_sweep) {
        for (const int signal : kFaultSignals) {
            s->known[signal] = sigaction(signal, nullptr, &s->actions[signal]) == 0;
        }
        return;
    }
    for (int signal = 1; signal < kSignals; ++signal) {
        s->known[signal] = sigaction(signal, nullptr, &s->actions[signal]) == 0;
    }
    sigprocmask(SIG_BLOCK, nullptr, &s->mask);
    sigaltstack(nullptr, &s->alternate);
}

bool IsHandler(const struct sigaction &a) {
    return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

void (*HandlerOf(const struct sigaction &a))() {
    return (a.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void (*)()>(a.sa_sigaction)
                                          : reinterpret_cast<void (*)()>(a.sa_handler);
}

ProcessStateChange HandlerChange(const State &after, int signal) {
    const struct sigaction &b = g_before.actions[signal];
    const struct sigaction &a = after.actions[signal];
    if (HandlerOf(a) != HandlerOf(b)) {
        return {IsHandler(a) ? StateChange::Handler : StateChange::Disposition, signal, false};
    }
    if (a.sa_flags != b.sa_flags) {
        return {StateChange::Disposition, signal, false};
    }
    return {};
}

// The fault signals first, then every other one that was queried.
ProcessStateChange SignalChange(const State &after) {
    for (const int signal : kFaultSignals) {
        if (g_before.known[signal] && after.known[signal]) {
            if (const ProcessStateChange change = HandlerChange(after, signal)) {
                return change;
            }
        }
    }
    for (int signal = 1; signal < kSignals && g_sweep; ++signal) {
        if (!g_before.known[signal] || !after.known[signal]) {
            continue;
        }
        if (const ProcessStateChange change = HandlerChange(after, signal)) {
            return change;
        }
    }
    return {};
}

ProcessStateChange MaskChange(const State &after) {
    for (int signal = 1; signal < kSignals; ++signal) {
        const int was = sigismember(&g_before.mask, signal);
        const int is = sigismember(&after.mask, signal);
        if (was >= 0 && is >= 0 && was != is) {
            return {StateChange::SignalMask, signal, is == 1};
        }
    }
    return {};
}

void PutBack(const State &after) {
    for (const int signal : kFaultSignals) {
        if (g_before.known[signal] && after.known[signal]) {
            sigaction(signal, &g_before.actions[signal], nullptr);
        }
    }
    for (int signal = 1; signal < kSignals && g_sweep; ++signal) {
        if (g_before.known[signal] && after.known[signal]) {
            sigaction(signal, &g_before.actions[signal], nullptr);
        }
    }
    if (!g_sweep) {
        return;
    }
    sigprocmask(SIG_SETMASK, &g_before.mask, nullptr);
    // An alternate stack cannot be changed while it is in use; the worker's calls run off it.
    stack_t alternate = g_before.alternate;
    alternate.ss_flags &= ~SS_ONSTACK;
    sigaltstack(&alternate, nullptr);
}

}  // namespace

void TakeProcessState() {
    // Between the sweeps the state before a call is the one after the call before it, which
    // the comparison put back if it had changed: the fault signals' handlers are not queried
    // again. A new worker (a fork) starts with a sweep.
    static unsigned calls = 0;
    static const bool forks_start_over = pthread_atfork(nullptr, nullptr, [] { calls = 0; }) == 0;
    g_sweep = !forks_start_over || calls++ % kSweepEvery == 0;
    if (g_sweep) {
        Take(&g_before);
    }
}

ProcessStateChange CompareProcessState() {
    static State after;
    Take(&after);
    ProcessStateChange change = SignalChange(after);
    if (!change && g_sweep) {
        change = MaskChange(after);
    }
    if (!change && g_sweep &&
        (after.alternate.ss_sp != g_before.alternate.ss_sp ||
         after.alternate.ss_size != g_before.alternate.ss_size ||
         (after.alternate.ss_flags & SS_DISABLE) != (g_before.alternate.ss_flags & SS_DISABLE))) {
        change = {StateChange::AlternateStack, 0, false};
    }
    if (change) {
        PutBack(after);
    }
    return change;
}
