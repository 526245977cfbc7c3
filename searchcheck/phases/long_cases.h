#ifndef SEARCHCHECK_LONG_CASES_H
#define SEARCHCHECK_LONG_CASES_H

// Correctness cases with long sources, for the faults that show only past a power of two or far
// into a source: a 16-bit or 24-bit offset, a counter that wraps, a block loop that drops its
// last block or mishandles a block's first byte, a source split in halves.

#include "phases/case_sets.h"

// At sources of 65 535, 65 536, 65 537, 2^24 and 2^24 + 1 bytes: a match at the last place a
// match can start, and a miss on the source's last byte; and a match just past 2^16 and 2^24.
CaseSet LongSourceCases();

// Matches, and near misses followed by a match, at offsets to 16 MiB: 2^k - 1, 2^k and 2^k + 1
// for every k to 24, multiples of 4096, offsets spread between; a match across the middle of
// sources of some MiB; a match at the last start of sources of 2^k - 1 to 2^k + 1 bytes, k from
// 12 (16 when quick) to 24. Each source ends a little after its planted texts, so that a search
// that stops at its first match costs as far as the offset, and all are cut from one filler that
// the pattern cannot match, made once.
CaseSet LongOffsetCases(bool quick);

// The correctness time-out for these cases, in seconds: a right linear search of 16 MiB takes
// well under it, whatever its speed within reason.
inline constexpr double kLongSourceTimeout = 10.0;

#endif
