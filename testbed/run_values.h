#ifndef TESTBED_RUN_VALUES_H
#define TESTBED_RUN_VALUES_H

#include <cstdint>

// searchbed's run-wide values: zero at start, shared by the phases of the run.
extern uint32_t ErrorCount;  // correctness cases that failed; only its being zero shows
extern uint32_t CycleSum;    // sum of the per-call counts of the current timing group
extern uint32_t CycleCount;  // number of timings in the current group
extern uint32_t AvgBM;
extern uint32_t AvgBMRavDB;
extern uint32_t AvgInString;
extern uint32_t AvgInstrQV;

#endif
