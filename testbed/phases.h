#ifndef TESTBED_PHASES_H
#define TESTBED_PHASES_H

// The phases of a searchbed run, in the order the run calls them.

#include <array>
#include <cstdint>

#include "code_sizes.h"
#include "conventions.h"
#include "mainstr_timings.h"
#include "timing_table.h"

// Checks routine against InstrRef on the 43 cases of kCorrectnessCases, each from position 1 with
// mode 0: a disagreement writes its report (the case's label, which opens a new line with
// "\r\n", the routine's result, "\texpected ", InstrRef's position, ", d=" and the signed
// difference, no line end) and adds 1 to ErrorCount; an agreement writes nothing.
void RunCorrectnessOf(routines::InstrQVFunction routine);

// The run's correctness phase: RunCorrectnessOf(InstrQV).
void RunCorrectness();

// searchbed's 18 timings, in the order RunTimings runs them: the BM group (BM on the sMain bytes
// of Mainstr's body with the eight-byte patterns, 10000 calls each, ending with AvgBM), then the
// 15 timings on Mainstr that searchbench runs too (MainstrTimings), with InstrQV timed.
extern const std::array<Timing, kMainstrCases.size()> kBMTimings;
extern const std::array<Timing, kMainstrTimingCount> kMainstrTimings;

// Measures the cycles per call of BM, BMRavDB, InString and InstrQV and writes a line for each:
// RunTimingTable of kBMTimings, then of kMainstrTimings. Leaves AvgBM, AvgBMRavDB, AvgInString
// and the InstrQV group's sum and count in the run-wide values.
void RunTimings();

// Stores AvgInstrQV and writes the four averages, the InstrQV : InString ratio and the code
// sizes. The run passes kCodeSizes, the sizes the build took from its own routines.
void WriteSummary(const CodeSizes &sizes);

#endif
