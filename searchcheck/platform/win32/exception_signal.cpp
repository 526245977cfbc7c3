#include "platform/win32/exception_signal.h"

#include "platform/fault_signals.h"

int SignalOfException(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_GUARD_PAGE:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return SIGSEGV;
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_DATATYPE_MISALIGNMENT: return SIGBUS;
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION: return SIGILL;
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_STACK_CHECK: return SIGFPE;
        case EXCEPTION_BREAKPOINT:
        case EXCEPTION_SINGLE_STEP: return SIGTRAP;
        default: return 0;
    }
}

int SignalOfExit(DWORD code) {
    if (code == 0xC0000000u + 0x13Au) {  // STATUS_CONTROL_C_EXIT
        return SIGKILL;
    }
    return (code & 0xF0000000u) == 0xC0000000u || (code & 0xF0000000u) == 0x80000000u
               ? SignalOfException(code)
               : 0;
}
