#ifndef BENCH_BENCH_PHASES_H
#define BENCH_BENCH_PHASES_H

// The phases of a searchbench run, in the order the run calls them, and the timing table that
// its timing phase runs.

#include <array>

#include "code_sizes.h"
#include "mainstr_timings.h"
#include "timing_table.h"

// searchbench's timings: MainstrTimings on Mainstr of its corpus, the earlier InstrQV timed.
extern const std::array<Timing, kMainstrTimingCount> kBenchTimings;

// RunTimingTable(kBenchTimings): leaves AvgBMRavDB, AvgInString and the sum and count of the
// nine InstrQV timings in the run-wide values.
void RunBenchTimings();

// searchbench's summary: stores AvgInstrQV and writes "Average cycle count:", the averages of
// InstrQV, BMRavDB and InString (labelled "NupaLib InstringR"), the "InstrQV : InstringR = "
// ratio and, with no empty line before them, the code sizes. The run passes kCodeSizes.
void WriteBenchSummary(const CodeSizes &sizes);

#endif
