// searchbench's phases: its timing table, row by row against the timings the bench must run (the
// routine, on which corpus, with which arguments and loop count, the line written, where the
// groups end), the result each timed call gives, and the exact bytes of its shorter summary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <variant>

#include "BenchCorpus.h"
#include "InstrQVEarlier.h"
#include "bench_phases.h"
#include "run_values.h"
#include "searchlib.h"
#include "stdout_capture.h"

namespace {

using enum CorpusLabel;

enum class Routine { BMRavDB, InString, InstrQVEarlier };

struct ExpectedTiming {
    Routine routine;
    CorpusLabel pattern;
    int32_t loop_count;
    const char *line;
    TimingEnd end;
    uint32_t *average;
    int64_t found;  // what the call gives: BMRavDB a 0-based offset, the others a position
};

const ExpectedTiming kExpected[] = {
    {Routine::BMRavDB, TestSubEx, 10000,
     "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n", TimingEnd::None, nullptr,
     2420},
    {Routine::BMRavDB, TestSubDx, 10000,
     "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n", TimingEnd::None, nullptr,
     2488},
    {Routine::BMRavDB, TestSubXx, 10000,
     "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n", TimingEnd::GroupAverage,
     &AvgBMRavDB, 2486},
    {Routine::InString, TestSubE, 10000, "\tInString, 1, addr Mainstr, addr TestSubE\r\n",
     TimingEnd::None, nullptr, 2421},
    {Routine::InString, TestSubD, 10000, "\tInString, 1, addr Mainstr, addr TestSubD\r\n",
     TimingEnd::None, nullptr, 2489},
    {Routine::InString, TestSubX, 10000, "\tInString, 1, addr Mainstr, addr TestSubX\r\n",
     TimingEnd::GroupAverage, &AvgInString, 2487},
    {Routine::InstrQVEarlier, TestSubE, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n",
     TimingEnd::None, nullptr, 2421},
    {Routine::InstrQVEarlier, TestSubE, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n",
     TimingEnd::None, nullptr, 2421},
    {Routine::InstrQVEarlier, TestSubE, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n",
     TimingEnd::BlankLine, nullptr, 2421},
    {Routine::InstrQVEarlier, TestSubD, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n",
     TimingEnd::None, nullptr, 2489},
    {Routine::InstrQVEarlier, TestSubD, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n",
     TimingEnd::None, nullptr, 2489},
    {Routine::InstrQVEarlier, TestSubD, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n",
     TimingEnd::BlankLine, nullptr, 2489},
    {Routine::InstrQVEarlier, TestSubX, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n",
     TimingEnd::None, nullptr, 2487},
    {Routine::InstrQVEarlier, TestSubX, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n",
     TimingEnd::None, nullptr, 2487},
    {Routine::InstrQVEarlier, TestSubX, 200000, "\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n",
     TimingEnd::BlankLine, nullptr, 2487},
};

using BMRavDBCall = FixedCall<uint32_t, const char *, const char *, int32_t>;
using InStringCall = FixedCall<int32_t, int32_t, const char *, const char *>;
using PositionCall = FixedCall<uint32_t, int32_t, const char *, const char *, int32_t>;

// The row's call as the expected routine with the expected arguments, on searchbench's corpus;
// on success *found is what the call gives.
::testing::AssertionResult CallsAsExpected(const TimedCall &call, const ExpectedTiming &expected,
                                           int64_t *found) {
    const char *mainstr = BenchCorpusText(Mainstr);
    const char *pattern = BenchCorpusText(expected.pattern);
    switch (expected.routine) {
        case Routine::BMRavDB: {
            const auto *c = std::get_if<BMRavDBCall>(&call);
            if (c == nullptr || c->routine != &BMRavDB) {
                return ::testing::AssertionFailure() << "not a call of BMRavDB";
            }
            if (c->args != std::make_tuple(mainstr, pattern, int32_t{8})) {
                return ::testing::AssertionFailure() << "not BMRavDB(Mainstr, pattern, 8)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
        case Routine::InString: {
            const auto *c = std::get_if<InStringCall>(&call);
            if (c == nullptr || c->routine != &InString) {
                return ::testing::AssertionFailure() << "not a call of InString";
            }
            if (c->args != std::make_tuple(int32_t{1}, mainstr, pattern)) {
                return ::testing::AssertionFailure() << "not InString(1, Mainstr, pattern)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
        case Routine::InstrQVEarlier: {
            const auto *c = std::get_if<PositionCall>(&call);
            // The earlier routine, never searchlib's InstrQV.
            if (c == nullptr || c->routine != &InstrQVEarlier) {
                return ::testing::AssertionFailure() << "not a call of InstrQVEarlier";
            }
            if (c->args != std::make_tuple(int32_t{1}, mainstr, pattern, int32_t{0})) {
                return ::testing::AssertionFailure()
                       << "not InstrQVEarlier(1, Mainstr, pattern, 0)";
            }
            *found = std::apply(c->routine, c->args);
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BenchTimings, AreTheFifteenTimingsOfSearchbench) {
    ASSERT_EQ(kBenchTimings.size(), std::size(kExpected));
    for (std::size_t i = 0; i < kBenchTimings.size(); ++i) {
        SCOPED_TRACE("timing " + std::to_string(i + 1));
        const Timing &timing = kBenchTimings[i];
        const ExpectedTiming &expected = kExpected[i];
        int64_t found = -1;
        EXPECT_TRUE(CallsAsExpected(timing.call, expected, &found));
        EXPECT_EQ(found, expected.found);
        EXPECT_EQ(timing.loop_count, expected.loop_count);
        EXPECT_STREQ(timing.line, expected.line);
        // A "..."_text literal: TextLength may read the 3 bytes after its NUL.
        const std::size_t length = std::strlen(timing.line);
        EXPECT_EQ(std::memcmp(timing.line + length, "\0\0\0", 4), 0);
        EXPECT_EQ(timing.end, expected.end);
        EXPECT_EQ(timing.average, expected.average);
    }
}

constexpr CodeSizes kSizes = {.InstrQV = 359, .BM = 199, .BMRavDB = 395, .InStringR = 305};

TEST(WriteBenchSummary, WritesThreeAveragesTheRatioAndTheCodeSizesWithNoEmptyLine) {
    const struct {
        uint32_t sum, count, bm_rav_db, in_string;
        const char *written;
        uint32_t average;
    } cases[] = {
        {4500, 9, 3000, 1000,
         "Average cycle count:\r\n"
         "500\t InstrQV (qv1994)\r\n"
         "3000\t BMRavDB (Ravno)\r\n"
         "1000\t NupaLib InstringR\r\n"
         "InstrQV : InstringR = 50 %\r\n"
         "Code sizes:\r\n"
         "InstrQV      = 359\r\n"
         "BM           = 199\r\n"
         "BMRavDB      = 395\r\n"
         "InStringR    = 305\r\n",
         500},
        // The ratio from the sum, not from the rounded-down average (which would give 9980).
        {4499, 9, 7, 5,
         "Average cycle count:\r\n"
         "499\t InstrQV (qv1994)\r\n"
         "7\t BMRavDB (Ravno)\r\n"
         "5\t NupaLib InstringR\r\n"
         "InstrQV : InstringR = 9997 %\r\n"
         "Code sizes:\r\n"
         "InstrQV      = 359\r\n"
         "BM           = 199\r\n"
         "BMRavDB      = 395\r\n"
         "InStringR    = 305\r\n",
         499},
    };
    for (const auto &c : cases) {
        CycleSum = c.sum;
        CycleCount = c.count;
        AvgBMRavDB = c.bm_rav_db;
        AvgInString = c.in_string;
        AvgBM = 4321;  // searchbench has no BM line, whatever AvgBM holds
        AvgInstrQV = 0;
        const std::string written = CaptureStdout([] { WriteBenchSummary(kSizes); });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(AvgInstrQV, c.average);
        EXPECT_EQ(CycleSum, c.sum);  // left as the timing phase left them
        EXPECT_EQ(CycleCount, c.count);
    }
}

}  // namespace
