#ifndef TESTBED_AVERAGES_H
#define TESTBED_AVERAGES_H

// The arithmetic of the summaries, on the run-wide sums and counts.

#include <cstdint>

// sum / count, unsigned, remainder dropped; 0 when count is 0 (no timing in the group).
uint32_t GroupAverage(uint32_t sum, uint32_t count);

// The cost of InstrQV in percent of InString's: floor(floor(100 * sum / count) / in_string),
// the product 64 bits wide and both divisions unsigned, so the result is exact for every sum.
// 0 when count or in_string is 0: nothing is divided by zero.
uint64_t CostRatio(uint32_t sum, uint32_t count, uint32_t in_string);

#endif
