#ifndef SEARCHCHECK_LONG_CASES_H
#define SEARCHCHECK_LONG_CASES_H

// Correctness cases with long sources, for the faults that show only past a power of two: a
// 16-bit or 24-bit offset, a counter that wraps, a block loop that drops its last block.

#include "phases/case_sets.h"

// At sources of 65 535, 65 536, 65 537, 2^24 and 2^24 + 1 bytes: a match at the last place a
// match can start, and a miss on the source's last byte; and a match just past 2^16 and 2^24.
CaseSet LongSourceCases();

// The correctness time-out for these cases, in seconds: a right linear search of 16 MiB takes
// well under it, whatever its speed within reason.
inline constexpr double kLongSourceTimeout = 10.0;

#endif
