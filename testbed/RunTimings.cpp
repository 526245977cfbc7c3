// searchbed's timing phase: 18 timings in four averaging groups, BM, BMRavDB and InString with
// three each and InstrQV with nine. BM takes the eight-byte patterns by length and searches only
// the body of Mainstr (sMain bytes); the other 15 are the timings searchbench runs too.
#include <array>

#include "TestCorpus.h"
#include "mainstr_timings.h"
#include "phases.h"

namespace {

using enum TimingEnd;

constexpr const char *Mainstr = CorpusText(CorpusLabel::Mainstr);

}  // namespace

constinit const std::array<Timing, 3> kBMTimings = {{
    {Call(BM, 0, Mainstr, sMain, CorpusText(CorpusLabel::TestSubEx), kTimedPatternLength),
     kShortLoop, "\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n"_text,
     None, nullptr},
    {Call(BM, 0, Mainstr, sMain, CorpusText(CorpusLabel::TestSubDx), kTimedPatternLength),
     kShortLoop, "\tBM, 0, addr Mainstr, sMain, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n"_text,
     None, nullptr},
    {Call(BM, 0, Mainstr, sMain, CorpusText(CorpusLabel::TestSubXx), kTimedPatternLength),
     kShortLoop, "\tBM, 0, addr Mainstr, sMain, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"_text,
     GroupAverage, &AvgBM},
}};

constinit const std::array<Timing, kMainstrTimingCount> kMainstrTimings =
    MainstrTimings(CorpusText, InstrQV);

void RunTimings() {
    // The BM group ends with its average, which starts the next group from zero: the second
    // table goes on exactly as one table of 18 would.
    RunTimingTable(kBMTimings);
    RunTimingTable(kMainstrTimings);
}
