/*
 * Words a child's end for messages: a signal's name, or whether a signal ended it at all.
 */
#include "platform/fault_signals.h"
#include "platform/isolation.h"

const char *SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGTRAP: return "SIGTRAP";
        case SIGABRT: return "SIGABRT";
        case SIGKILL: return "SIGKILL";
        default: return "a signal";
    }
}

// A signal of 0 means that no signal ended the child.
const char *LostChildEnd(int signal) {
    return signal != 0 ? "the process died" : "the process ended itself";
}
