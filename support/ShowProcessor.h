#ifndef SUPPORT_SHOWPROCESSOR_H
#define SUPPORT_SHOWPROCESSOR_H

#include <cstdint>

// Writes the processor banner when print_flag is exactly 1: the brand text without its leading
// spaces, then " (SSE", the level and ")\r\n" when the level is not 0. Returns the SSE level, the
// number of the flags SSE, SSE2, SSE3 and SSSE3 that the processor sets.
uint32_t ShowProcessor(int32_t print_flag);

#endif
