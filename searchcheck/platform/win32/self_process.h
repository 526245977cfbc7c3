#ifndef SEARCHCHECK_SELF_PROCESS_H
#define SEARCHCHECK_SELF_PROCESS_H

// searchcheck.exe started again by itself (Windows), for what a forked child does on POSIX: a
// worker of a run of steps, or the trial load of the library. The child runs the same command
// line through the same setup; an environment variable, set for it alone, tells it what it is.

#include <windows.h>

#include <string>

// The variables that tell a child what it is: a worker (win32/isolation.cpp), the trial load
// (win32/load_trial.cpp).
inline constexpr const wchar_t *kWorkerVariable = L"SEARCHCHECK_WORKER";
inline constexpr const wchar_t *kLoadTrialVariable = L"SEARCHCHECK_LOAD_TRIAL";

// Starts searchcheck.exe again with variable set to value. The child inherits every inheritable
// handle; its standard input and error are NUL, its standard output is output (NUL when null).
// Its process handle, or null with GetLastError's code.
HANDLE StartSelf(const wchar_t *variable, const wchar_t *value, HANDLE output);

// In a child: the value of variable, empty when it is not set (not that child).
std::wstring SelfOrder(const wchar_t *variable);

// A handle number as a child is told it, and back.
unsigned long long HandleNumber(HANDLE handle);
HANDLE NumberedHandle(unsigned long long number);

#endif
