#ifndef TESTBED_MAINSTR_TIMINGS_H
#define TESTBED_MAINSTR_TIMINGS_H

// The timings that both programs run on Mainstr: BMRavDB with the eight-byte patterns, InString,
// then nine of InstrQV, three per pattern, each run of three followed by an empty line.
// searchbed runs its BM group first; searchbench times its earlier InstrQV in the InstrQV rows.

#include <array>
#include <cstdint>

#include "console.h"
#include "corpus_layout.h"
#include "run_values.h"
#include "searchlib.h"
#include "timing_table.h"

inline constexpr int32_t kShortLoop = 10000;       // N of the BM, BMRavDB and InString timings
inline constexpr int32_t kInstrQVLoop = 200000;    // N of the InstrQV timings
inline constexpr int32_t kTimedPatternLength = 8;  // TestSubEx, TestSubDx, TestSubXx

using CorpusTextOf = const char *(*)(CorpusLabel);
using PairSearchRoutine = uint32_t (*)(int32_t, const char *, const char *, int32_t);

inline constexpr std::size_t kMainstrTimingCount = 15;

// The 15 timings on the texts of one corpus (text_of gives a text's address in it), with
// instrqv as the InstrQV routine timed. Stores AvgBMRavDB and AvgInString; leaves the sum and
// count of the nine InstrQV timings.
constexpr std::array<Timing, kMainstrTimingCount> MainstrTimings(CorpusTextOf text_of,
                                                                 PairSearchRoutine instrqv) {
    using enum CorpusLabel;
    using enum TimingEnd;
    const char *main = text_of(Mainstr);
    const auto bm_rav_db = [&](CorpusLabel pattern, const char *line, TimingEnd end,
                               uint32_t *average) {
        return Timing{Call(BMRavDB, main, text_of(pattern), kTimedPatternLength), kShortLoop, line,
                      end, average};
    };
    const auto in_string = [&](CorpusLabel pattern, const char *line, TimingEnd end,
                               uint32_t *average) {
        return Timing{Call(InString, 1, main, text_of(pattern)), kShortLoop, line, end, average};
    };
    const auto instr_qv = [&](CorpusLabel pattern, const char *line, TimingEnd end) {
        return Timing{Call(instrqv, 1, main, text_of(pattern), 0), kInstrQVLoop, line, end,
                      nullptr};
    };
    const char *const qv_e = "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"_text;
    const char *const qv_d = "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"_text;
    const char *const qv_x = "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"_text;
    return {{
        bm_rav_db(TestSubEx,
                  "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n"_text, None,
                  nullptr),
        bm_rav_db(TestSubDx,
                  "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n"_text, None,
                  nullptr),
        bm_rav_db(TestSubXx,
                  "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"_text,
                  GroupAverage, &AvgBMRavDB),
        in_string(TestSubE, "\tInString, 1, addr Mainstr, addr TestSubE\r\n"_text, None, nullptr),
        in_string(TestSubD, "\tInString, 1, addr Mainstr, addr TestSubD\r\n"_text, None, nullptr),
        in_string(TestSubX, "\tInString, 1, addr Mainstr, addr TestSubX\r\n"_text, GroupAverage,
                  &AvgInString),
        instr_qv(TestSubE, qv_e, None),
        instr_qv(TestSubE, qv_e, None),
        instr_qv(TestSubE, qv_e, BlankLine),
        instr_qv(TestSubD, qv_d, None),
        instr_qv(TestSubD, qv_d, None),
        instr_qv(TestSubD, qv_d, BlankLine),
        instr_qv(TestSubX, qv_x, None),
        instr_qv(TestSubX, qv_x, None),
        instr_qv(TestSubX, qv_x, BlankLine),
    }};
}

#endif
