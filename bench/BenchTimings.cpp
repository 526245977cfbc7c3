// searchbench's timing phase: searchbed's timings without the BM group, on searchbench's corpus,
// the InstrQV timed being the earlier one. BMRavDB takes the eight-byte patterns by length and
// ends on the pattern's copy, which lies after Mainstr.
#include "BenchCorpus.h"
#include "InstrQVEarlier.h"
#include "bench_phases.h"
#include "console.h"
#include "run_values.h"
#include "searchlib.h"

namespace {

constexpr int32_t kShortLoop = 10000;
constexpr int32_t kInstrQVLoop = 200000;
constexpr int32_t kPatternLength = 8;  // TestSubEx, TestSubDx, TestSubXx

constexpr const char *Mainstr = BenchCorpusText(CorpusLabel::Mainstr);
constexpr const char *TestSubE = BenchCorpusText(CorpusLabel::TestSubE);
constexpr const char *TestSubD = BenchCorpusText(CorpusLabel::TestSubD);
constexpr const char *TestSubX = BenchCorpusText(CorpusLabel::TestSubX);
constexpr const char *TestSubEx = BenchCorpusText(CorpusLabel::TestSubEx);
constexpr const char *TestSubDx = BenchCorpusText(CorpusLabel::TestSubDx);
constexpr const char *TestSubXx = BenchCorpusText(CorpusLabel::TestSubXx);

using enum TimingEnd;

}  // namespace

constinit const std::array<Timing, 15> kBenchTimings = {{
    {Call(BMRavDB, Mainstr, TestSubEx, kPatternLength), kShortLoop,
     "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n"_text, None, nullptr},
    {Call(BMRavDB, Mainstr, TestSubDx, kPatternLength), kShortLoop,
     "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n"_text, None, nullptr},
    {Call(BMRavDB, Mainstr, TestSubXx, kPatternLength), kShortLoop,
     "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"_text, GroupAverage,
     &AvgBMRavDB},
    {Call(InString, 1, Mainstr, TestSubE), kShortLoop,
     "\tInString, 1, addr Mainstr, addr TestSubE\r\n"_text, None, nullptr},
    {Call(InString, 1, Mainstr, TestSubD), kShortLoop,
     "\tInString, 1, addr Mainstr, addr TestSubD\r\n"_text, None, nullptr},
    {Call(InString, 1, Mainstr, TestSubX), kShortLoop,
     "\tInString, 1, addr Mainstr, addr TestSubX\r\n"_text, GroupAverage, &AvgInString},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, BlankLine, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, BlankLine, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, None, nullptr},
    {Call(InstrQVEarlier, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, BlankLine, nullptr},
}};

void RunBenchTimings() {
    RunTimingTable(kBenchTimings);
}
