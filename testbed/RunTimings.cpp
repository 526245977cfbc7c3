// searchbed's timing phase: 18 timings in four averaging groups, BM, BMRavDB and InString with
// three each and InstrQV with nine. BM takes the eight-byte patterns by length and searches only
// the body of Mainstr (sMain bytes); the other 15 are the timings searchbench runs too.
#include <array>

#include "TestCorpus.h"
#include "mainstr_timings.h"
#include "phases.h"

constinit const std::array<Timing, kMainstrCases.size()> kBMTimings = [] {
    const char *main = CorpusText(CorpusLabel::Mainstr);
    std::array<Timing, kMainstrCases.size()> timings{};
    for (std::size_t i = 0; i < kMainstrCases.size(); ++i) {
        timings[i] =
            GroupTiming(i,
                        Call(BM, 0, main, sMain, CorpusText(kMainstrCases[i].eightByteForm),
                             kTimedPatternLength),
                        kMainstrLines<TimedRoutine::BM>[i], &AvgBM);
    }
    return timings;
}();

constinit const std::array<Timing, kMainstrTimingCount> kMainstrTimings =
    MainstrTimings(CorpusText, InstrQV);

void RunTimings() {
    // The BM group ends with its average, which starts the next group from zero: the second
    // table goes on exactly as one table of 18 would.
    RunTimingTable(kBMTimings);
    RunTimingTable(kMainstrTimings);
}
