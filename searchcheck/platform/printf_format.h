#ifndef SEARCHCHECK_PRINTF_FORMAT_H
#define SEARCHCHECK_PRINTF_FORMAT_H

// The format checks of the C library's printf, for __attribute__((format(...))): MinGW's headers
// name the standard one its ANSI printf follows (the compiler's plain "printf" there is
// Microsoft's, which lacks %zu).

#include <cstdio>

#ifdef __MINGW_PRINTF_FORMAT
#define SEARCHCHECK_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define SEARCHCHECK_PRINTF_FORMAT printf
#endif

#endif
