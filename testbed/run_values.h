#ifndef TESTBED_RUN_VALUES_H
#define TESTBED_RUN_VALUES_H

#include <cstdint>

// The run-wide values of the programs: zero at start, shared by the phases of a run. Those of
// the timing phase and the summary, which both programs have (run_values.cpp):
extern uint32_t CycleSum;    // sum of the per-call counts of the current timing group
extern uint32_t CycleCount;  // number of timings in the current group
extern uint32_t AvgBMRavDB;
extern uint32_t AvgInString;
extern uint32_t AvgInstrQV;

// searchbed's own (searchbed_values.cpp), which searchbench, with no correctness phase and no BM
// timing, does not carry:
extern uint32_t ErrorCount;  // correctness cases that failed; only its being zero shows
extern uint32_t AvgBM;

#endif
