#ifndef TESTS_UNIT_TIMING_ROWS_H
#define TESTS_UNIT_TIMING_ROWS_H

// The timing tables of both programs checked row by row against the timings each must run: the
// routine, its arguments on the program's own corpus, the loop count, the line written after the
// count, how the row ends, and what the timed call gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "InstrQVEarlier.h"
#include "mainstr_cases.h"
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

// The lines of the timings on Mainstr, written out here on their own: one per case of
// kMainstrCases, in its order.
inline constexpr const char *kBMRavDBLines[] = {
    "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n",
    "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n",
    "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n",
};
inline constexpr const char *kInStringLines[] = {
    "\tInString, 1, addr Mainstr, addr TestSubE\r\n",
    "\tInString, 1, addr Mainstr, addr TestSubD\r\n",
    "\tInString, 1, addr Mainstr, addr TestSubX\r\n",
};
inline constexpr const char *kInstrQVLines[] = {
    "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n",
    "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n",
    "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n",
};
static_assert(std::size(kBMRavDBLines) == kMainstrCases.size());

// The 15 timings on Mainstr that both programs run, with instr_qv as the InstrQV routine timed:
// a group of BMRavDB on the eight-byte forms, one of InString, then three runs of InstrQV per
// pattern, each run ending with an empty line. What the timed calls give is the case's position
// (BMRavDB's 0-based offset one less).
inline std::vector<ExpectedTiming> MainstrRows(Routine instr_qv) {
    using enum TimingEnd;
    std::vector<ExpectedTiming> rows;
    const std::size_t last = kMainstrCases.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const MainstrCase &timed = kMainstrCases[i];
        rows.push_back({Routine::BMRavDB, timed.eightByteForm, 10000, kBMRavDBLines[i],
                        i == last ? GroupAverage : None, i == last ? &AvgBMRavDB : nullptr,
                        timed.position - 1});
    }
    for (std::size_t i = 0; i <= last; ++i) {
        const MainstrCase &timed = kMainstrCases[i];
        rows.push_back({Routine::InString, timed.pattern, 10000, kInStringLines[i],
                        i == last ? GroupAverage : None, i == last ? &AvgInString : nullptr,
                        timed.position});
    }
    for (std::size_t i = 0; i <= last; ++i) {
        for (const TimingEnd end : {None, None, BlankLine}) {
            rows.push_back({instr_qv, kMainstrCases[i].pattern, 200000, kInstrQVLines[i], end,
                            nullptr, kMainstrCases[i].position});
        }
    }
    return rows;
}

using BMCall = FixedCallOf<routines::BMFunction>;
using BMRavDBCall = FixedCallOf<routines::BMRavDBFunction>;
using InStringCall = FixedCallOf<routines::InStringFunction>;
using PositionCall = FixedCallOf<routines::InstrQVFunction>;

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
        // A "..."_text literal: its NUL and the bytes TextLength may read after it are zeros.
        EXPECT_EQ(std::string_view(timing.line + std::strlen(timing.line), 1 + kTextReadSlack),
                  std::string(1 + kTextReadSlack, '\0'));
        EXPECT_EQ(timing.end, expected[i].end);
        EXPECT_EQ(timing.average, expected[i].average);
    }
}

}  // namespace timing_rows

#endif
