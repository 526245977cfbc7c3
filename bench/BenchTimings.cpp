// searchbench's timing phase: searchbed's timings without the BM group, on searchbench's corpus,
// the InstrQV timed being the earlier one.
#include "BenchCorpus.h"
#include "InstrQVEarlier.h"
#include "bench_phases.h"
#include "mainstr_timings.h"

constinit const std::array<Timing, kMainstrTimingCount> kBenchTimings =
    MainstrTimings(BenchCorpusText, InstrQVEarlier);

void RunBenchTimings() {
    RunTimingTable(kBenchTimings);
}
