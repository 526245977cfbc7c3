#ifndef TESTBED_TIMING_TABLE_H
#define TESTBED_TIMING_TABLE_H

// A timing phase as a table: each row one MeasureCycles and the line written for it, and what
// ends the row (an empty line, the end of an averaging group). Both programs run their timings
// through RunTimingTable, each with its own table.

#include <cstdint>
#include <span>

#include "MeasureCycles.h"

enum class TimingEnd : uint8_t {
    None,          // the next timing follows directly, in the same group
    BlankLine,     // "\r\n" follows; the group goes on
    GroupAverage,  // the group's average is stored, a new group begins, and "\r\n" follows
};

struct Timing {
    TimedCall call;
    int32_t loop_count;  // N: calls in the measured loop, and the divisor
    const char *line;    // written after the count: a "..."_text literal ending in "\r\n"
    TimingEnd end;
    uint32_t *average;  // where GroupAverage stores CycleSum / CycleCount; null otherwise
};

// Sets CycleSum and CycleCount to 0, then for each timing in order: k = MeasureCycles of its call
// and N; adds k to CycleSum (wrapping) and 1 to CycleCount; writes k in signed decimal and the
// line; then does what its end says. Leaves CycleSum and CycleCount as the last group left them.
void RunTimingTable(std::span<const Timing> timings);

#endif
