#ifndef BENCH_BENCH_PHASES_H
#define BENCH_BENCH_PHASES_H

// The phases of a searchbench run, in the order the run calls them, and the timing table that
// its timing phase runs.

#include <array>

#include "code_sizes.h"
#include "timing_table.h"

// searchbench's 15 timings on Mainstr of its corpus: BMRavDB with the eight-byte patterns and
// InString with the plain ones, three each of 10000 calls and each ending a group, then the
// earlier InstrQV three times per plain pattern, 200000 calls each, one group of nine with an
// empty line after each run of three.
extern const std::array<Timing, 15> kBenchTimings;

// RunTimingTable(kBenchTimings): leaves AvgBMRavDB, AvgInString and the sum and count of the
// nine InstrQV timings in the run-wide values.
void RunBenchTimings();

// searchbench's summary: stores AvgInstrQV and writes "Average cycle count:", the averages of
// InstrQV, BMRavDB and InString (labelled "NupaLib InstringR"), the "InstrQV : InstringR = "
// ratio and, with no empty line before them, the code sizes. The run passes kCodeSizes.
void WriteBenchSummary(const CodeSizes &sizes);

#endif
