#ifndef TESTS_UNIT_TIMING_ROWS_H
#define TESTS_UNIT_TIMING_ROWS_H

// The timing tables of both programs checked row by row against the timings each must run: the
// routine, its arguments on the program's own corpus, the loop count, the line written after the
// count, how the row ends, and what the timed call gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "InstrQVEarlier.h"
#include "mainstr_timings.h"
#include "run_values.h"
#include "searchlib.h"
#include "timing_table.h"

namespace timing_rows {

enum class Routine { BM, BMRavDB, InString, InstrQV, InstrQVEarlier };

struct ExpectedTiming {
    Routine routine;
    CorpusLabel pattern;
    int32_t loop_count;
    const char *line;
    TimingEnd end;
    uint32_t *average;
    int64_t found;  // BM and BMRavDB a 0-based offset (BM -1 for none), the others a position
};

// The 15 timings on Mainstr that both programs run, with instr_qv as the InstrQV routine timed.
inline std::vector<ExpectedTiming> MainstrRows(Routine instr_qv) {
    using enum CorpusLabel;
    using enum TimingEnd;
    const char *const qv_e = "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n";
    const char *const qv_d = "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n";
    const char *const qv_x = "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n";
    return {
        {Routine::BMRavDB, TestSubEx, 10000,
         "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n", None, nullptr, 2420},
        {Routine::BMRavDB, TestSubDx, 10000,
         "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n", None, nullptr, 2488},
        {Routine::BMRavDB, TestSubXx, 10000,
         "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n", GroupAverage,
         &AvgBMRavDB, 2486},
        {Routine::InString, TestSubE, 10000, "\tInString, 1, addr Mainstr, addr TestSubE\r\n", None,
         nullptr, 2421},
        {Routine::InString, TestSubD, 10000, "\tInString, 1, addr Mainstr, addr TestSubD\r\n", None,
         nullptr, 2489},
        {Routine::InString, TestSubX, 10000, "\tInString, 1, addr Mainstr, addr TestSubX\r\n",
         GroupAverage, &AvgInString, 2487},
        {instr_qv, TestSubE, 200000, qv_e, None, nullptr, 2421},
        {instr_qv, TestSubE, 200000, qv_e, None, nullptr, 2421},
        {instr_qv, TestSubE, 200000, qv_e, BlankLine, nullptr, 2421},
        {instr_qv, TestSubD, 200000, qv_d, None, nullptr, 2489},
        {instr_qv, TestSubD, 200000, qv_d, None, nullptr, 2489},
        {instr_qv, TestSubD, 200000, qv_d, BlankLine, nullptr, 2489},
        {instr_qv, TestSubX, 200000, qv_x, None, nullptr, 2487},
        {instr_qv, TestSubX, 200000, qv_x, None, nullptr, 2487},
        {instr_qv, TestSubX, 200000, qv_x, BlankLine, nullptr, 2487},
    };
}

using BMCall = FixedCall<int32_t, int32_t, const char *, int32_t, const char *, int32_t>;
using BMRavDBCall = FixedCall<uint32_t, const char *, const char *, int32_t>;
using InStringCall = FixedCall<int32_t, int32_t, const char *, const char *>;
using PositionCall = FixedCall<uint32_t, int32_t, const char *, const char *, int32_t>;

// The call as the routine's own signature, or a failure naming what was expected.
template <typename Fixed, typename Function>
::testing::AssertionResult CallOf(const TimedCall &call, Function *routine, const char *name,
                                  const Fixed **fixed) {
    *fixed = std::get_if<Fixed>(&call);
    if (*fixed == nullptr || (*fixed)->routine != routine) {
        return ::testing::AssertionFailure() << "not a call of " << name;
    }
    return ::testing::AssertionSuccess();
}

// The row's call is the expected routine with the expected arguments on the texts that text_of
// gives; on success *found is what the call gives.
inline ::testing::AssertionResult CallsAsExpected(const TimedCall &call,
                                                  const ExpectedTiming &expected,
                                                  CorpusTextOf text_of, int64_t *found) {
    const char *mainstr = text_of(CorpusLabel::Mainstr);
    const char *pattern = text_of(expected.pattern);
    switch (expected.routine) {
        case Routine::BM: {
            const BMCall *c = nullptr;
            if (auto r = CallOf(call, &BM, "BM", &c); !r) {
                return r;
            }
            // The body of Mainstr only (sMain bytes), not the whole of its 2530.
            if (c->args !=
                std::make_tuple(int32_t{0}, mainstr, int32_t{2394}, pattern, int32_t{8})) {
                return ::testing::AssertionFailure() << "not BM(0, Mainstr, 2394, pattern, 8)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
        case Routine::BMRavDB: {
            const BMRavDBCall *c = nullptr;
            if (auto r = CallOf(call, &BMRavDB, "BMRavDB", &c); !r) {
                return r;
            }
            if (c->args != std::make_tuple(mainstr, pattern, int32_t{8})) {
                return ::testing::AssertionFailure() << "not BMRavDB(Mainstr, pattern, 8)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
        case Routine::InString: {
            const InStringCall *c = nullptr;
            if (auto r = CallOf(call, &InString, "InString", &c); !r) {
                return r;
            }
            if (c->args != std::make_tuple(int32_t{1}, mainstr, pattern)) {
                return ::testing::AssertionFailure() << "not InString(1, Mainstr, pattern)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
        case Routine::InstrQV:
        case Routine::InstrQVEarlier: {
            const bool earlier = expected.routine == Routine::InstrQVEarlier;
            const PositionCall *c = nullptr;
            if (auto r = CallOf(call, earlier ? &InstrQVEarlier : &InstrQV,
                                earlier ? "InstrQVEarlier" : "InstrQV", &c);
                !r) {
                return r;
            }
            if (c->args != std::make_tuple(int32_t{1}, mainstr, pattern, int32_t{0})) {
                return ::testing::AssertionFailure() << "not called with (1, Mainstr, pattern, 0)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every row of table against the expected one of the same place.
inline void ExpectTimingRows(std::span<const Timing> table,
                             const std::vector<ExpectedTiming> &expected, CorpusTextOf text_of) {
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("timing " + std::to_string(i + 1));
        const Timing &timing = table[i];
        int64_t found = -99;
        EXPECT_TRUE(CallsAsExpected(timing.call, expected[i], text_of, &found));
        EXPECT_EQ(found, expected[i].found);
        EXPECT_EQ(timing.loop_count, expected[i].loop_count);
        EXPECT_STREQ(timing.line, expected[i].line);
        // A "..."_text literal: TextLength may read the 3 bytes after its NUL.
        EXPECT_EQ(std::memcmp(timing.line + std::strlen(timing.line), "\0\0\0", 4), 0);
        EXPECT_EQ(timing.end, expected[i].end);
        EXPECT_EQ(timing.average, expected[i].average);
    }
}

}  // namespace timing_rows

#endif
