// searchbed's timing phase: 18 timings in four averaging groups, BM, BMRavDB and InString with
// three each and InstrQV with nine. BM takes the eight-byte patterns by length and searches only
// the body of Mainstr (sMain bytes); the other 15 are the timings searchbench runs too.
#include <array>
#include <cstddef>
#include <utility>

#include "TestCorpus.h"
#include "mainstr_timings.h"
#include "phases.h"

namespace {

template <std::size_t... Case>
constexpr std::array<Timing, sizeof...(Case)> BMTimingsAt(std::index_sequence<Case...>) {
    const char *main = CorpusText(CorpusLabel::Mainstr);
    return {{GroupTiming(Case,
                         Call(BM, 0, main, sMain, CorpusText(kMainstrCases[Case].eightByteForm),
                              kTimedPatternLength),
                         kMainstrLines<TimedRoutine::BM>[Case], &AvgBM)...}};
}

}  // namespace

constinit const std::array<Timing, kMainstrCases.size()> kBMTimings =
    BMTimingsAt(std::make_index_sequence<kMainstrCases.size()>{});

constinit const std::array<Timing, kMainstrTimingCount> kMainstrTimings =
    MainstrTimings(CorpusText, InstrQV);

void RunTimings() {
    // The BM group ends with its average, which starts the next group from zero: the second
    // table goes on exactly as one table of 18 would.
    RunTimingTable(kBMTimings);
    RunTimingTable(kMainstrTimings);
}
