// searchbed's timing phase: 18 timings in four averaging groups, BM, BMRavDB and InString with
// three each and InstrQV with nine (three per pattern, each run of three followed by an empty
// line). BM and BMRavDB take the eight-byte patterns by length; BM searches only the body of
// Mainstr (sMain bytes), BMRavDB ends on the pattern's copy, which lies after Mainstr.
#include <array>

#include "TestCorpus.h"
#include "console.h"
#include "phases.h"
#include "run_values.h"
#include "searchlib.h"
#include "timing_table.h"

namespace {

constexpr int32_t kShortLoop = 10000;
constexpr int32_t kInstrQVLoop = 200000;
constexpr int32_t kPatternLength = 8;  // TestSubEx, TestSubDx, TestSubXx

constexpr const char *Mainstr = CorpusText(CorpusLabel::Mainstr);
constexpr const char *TestSubE = CorpusText(CorpusLabel::TestSubE);
constexpr const char *TestSubD = CorpusText(CorpusLabel::TestSubD);
constexpr const char *TestSubX = CorpusText(CorpusLabel::TestSubX);
constexpr const char *TestSubEx = CorpusText(CorpusLabel::TestSubEx);
constexpr const char *TestSubDx = CorpusText(CorpusLabel::TestSubDx);
constexpr const char *TestSubXx = CorpusText(CorpusLabel::TestSubXx);

using enum TimingEnd;

constinit const std::array<Timing, 18> kTimings = {{
    {Call(BM, 0, Mainstr, sMain, TestSubEx, kPatternLength), kShortLoop,
     "\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n"_text, None, nullptr},
    {Call(BM, 0, Mainstr, sMain, TestSubDx, kPatternLength), kShortLoop,
     "\tBM, 0, addr Mainstr, sMain, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n"_text, None, nullptr},
    {Call(BM, 0, Mainstr, sMain, TestSubXx, kPatternLength), kShortLoop,
     "\tBM, 0, addr Mainstr, sMain, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"_text, GroupAverage,
     &AvgBM},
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
    {Call(InstrQV, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubE, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text, BlankLine, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubD, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text, BlankLine, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, None, nullptr},
    {Call(InstrQV, 1, Mainstr, TestSubX, 0), kInstrQVLoop,
     "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text, BlankLine, nullptr},
}};

}  // namespace

void RunTimings() {
    RunTimingTable(kTimings);
}
