#ifndef SEARCHCHECK_EXCEPTION_SIGNAL_H
#define SEARCHCHECK_EXCEPTION_SIGNAL_H

// Windows faults named by the POSIX signals of their kinds (fault_signals.h), so that reports
// read as on Linux: an access violation is SIGSEGV.

#include <windows.h>

// The signal of an exception code; 0 for one that is no fault (a C++ exception, a debug
// message).
int SignalOfException(DWORD code);

// The fault kind a process that ended with exit_code died of; 0 when it exited of itself.
int SignalOfExit(DWORD exit_code);

#endif
