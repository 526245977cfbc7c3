// The cycle measurement: its rounding, that it makes every call with the given arguments, and
// that its counts are the calls' cost (near zero for a call that does nothing, more for more
// work). The bounds are wide: they tell a measurement from a broken one, they time nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "MeasureCycles.h"

namespace {

TEST(DivideRoundingToEven, RoundsToNearestAndTiesToEven) {
    const struct {
        int64_t elapsed;
        int32_t divisor;
        int64_t quotient;
    } cases[] = {
        {12345, 10000, 1},
        {15000, 10000, 2},
        {25000, 10000, 2},
        {35000, 10000, 4},
        {-12345, 10000, -1},
        {-15000, 10000, -2},
        {-25000, 10000, -2},
        {-35000, 10000, -4},
        {0, 10000, 0},
        {4999, 10000, 0},
        {5000, 10000, 0},
        {5001, 10000, 1},
        {-5000, 10000, 0},
        {-5001, 10000, -1},
        {500000, 200000, 2},
        {700000, 200000, 4},
        {699999, 200000, 3},
        {7, 1, 7},
        // Quotients beyond 32 bits are exact too.
        {INT64_C(50000000000005000), 10000, INT64_C(5000000000000)},
        {INT64_C(50000000000015000), 10000, INT64_C(5000000000002)},
        {INT64_MAX, 2, INT64_C(4611686018427387904)},
        {INT64_MIN, 2, INT64_C(-4611686018427387904)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DivideRoundingToEven(c.elapsed, c.divisor), c.quotient)
            << c.elapsed << " / " << c.divisor;
    }
}

// What the recording routines saw: how often they were called, and their last arguments.
struct Seen {
    int calls = 0;
    int32_t numbers[3] = {};
    const char *texts[2] = {};
};
Seen g_seen;

int32_t RecordBM(int32_t start, const char *source, int32_t length, const char *pattern,
                 int32_t m) {
    g_seen = {g_seen.calls + 1, {start, length, m}, {source, pattern}};
    return 0;
}
uint32_t RecordBMRavDB(const char *text, const char *pattern, int32_t m) {
    g_seen = {g_seen.calls + 1, {m, 0, 0}, {text, pattern}};
    return 0;
}
int32_t RecordInString(int32_t start, const char *source, const char *pattern) {
    g_seen = {g_seen.calls + 1, {start, 0, 0}, {source, pattern}};
    return 0;
}
uint32_t RecordInstrQV(int32_t start, const char *source, const char *pattern, int32_t mode) {
    g_seen = {g_seen.calls + 1, {start, mode, 0}, {source, pattern}};
    return 0;
}

const char kSource[] = "source";
const char kPattern[] = "pattern";

TEST(MeasureCycles, CallsTheRoutineNTimesWithItsArguments) {
    const struct {
        TimedCall call;
        Seen expected;  // calls: per measurement
    } cases[] = {
        {Call(RecordBM, 3, kSource, 2394, kPattern, 8), {1, {3, 2394, 8}, {kSource, kPattern}}},
        {Call(RecordBMRavDB, kSource, kPattern, 8), {1, {8, 0, 0}, {kSource, kPattern}}},
        {Call(RecordInString, 1, kSource, kPattern), {1, {1, 0, 0}, {kSource, kPattern}}},
        {Call(RecordInstrQV, 1, kSource, kPattern, 7), {1, {1, 7, 0}, {kSource, kPattern}}},
    };
    constexpr int32_t kLoopCount = 3;
    for (const Settle settle : {Settle::Pause, Settle::BackToBack}) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            g_seen = {};
            MeasureCycles(cases[i].call, kLoopCount, settle);
            const auto where = ::testing::Message()
                               << "signature " << i
                               << (settle == Settle::Pause ? "" : ", back to back");
            EXPECT_EQ(g_seen.calls, kLoopCount) << where;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(g_seen.numbers[k], cases[i].expected.numbers[k]) << where;
            }
            EXPECT_EQ(g_seen.texts[0], cases[i].expected.texts[0]) << where;
            EXPECT_EQ(g_seen.texts[1], cases[i].expected.texts[1]) << where;
        }
    }
}

uint32_t DoNothing(int32_t, const char *, const char *, int32_t) {
    return 0;
}

// A thousand passes of a loop whose counter lives in memory: some thousands of cycles.
uint32_t DoSomeWork(int32_t, const char *, const char *, int32_t) {
    volatile uint32_t passes = 0;
    while (passes < 1000) {
        passes = passes + 1;
    }
    return passes;
}

int32_t Measure(uint32_t (*routine)(int32_t, const char *, const char *, int32_t),
                int32_t loop_count) {
    return static_cast<int32_t>(MeasureCycles(Call(routine, 1, kSource, kPattern, 0), loop_count));
}

TEST(MeasureCycles, ACallThatDoesNothingCostsAlmostNothing) {
    // The lowest of a few measurements: a disturbed call loop comes out larger (a disturbed empty
    // loop, taken off, smaller, by its delay spread over the 200000 calls). What is left is a
    // call and a return; a count that wrapped below zero would show as a huge one.
    int32_t lowest = INT32_MAX;
    for (int run = 0; run < 3; ++run) {
        const int32_t cycles = Measure(DoNothing, 200000);
        EXPECT_GT(cycles, -50) << "run " << run;
        EXPECT_LT(cycles, 10000) << "run " << run;
        lowest = std::min(lowest, cycles);
    }
    EXPECT_LT(lowest, 100);
}

TEST(MeasureCycles, MoreWorkMeasuresMore) {
    const int32_t nothing = Measure(DoNothing, 10000);
    const int32_t work = Measure(DoSomeWork, 10000);
    EXPECT_GT(work, 500);
    EXPECT_GT(work, nothing + 400);
}

}  // namespace
