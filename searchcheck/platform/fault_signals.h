#ifndef SEARCHCHECK_FAULT_SIGNALS_H
#define SEARCHCHECK_FAULT_SIGNALS_H

// The numbers a fault in a step is reported by (isolation.h): the POSIX signal of its kind. The
// Windows C library lacks the signals no Windows exception is delivered as; the isolation there
// reports its exceptions with Linux's numbers for them.

#include <csignal>

#ifndef SIGTRAP
#define SIGTRAP 5
#endif
#ifndef SIGBUS
#define SIGBUS 7
#endif
#ifndef SIGKILL
#define SIGKILL 9
#endif

#endif
