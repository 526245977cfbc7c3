// The summary's arithmetic and the text it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "averages.h"
#include "phases.h"
#include "run_values.h"
#include "stdout_capture.h"

namespace {

TEST(SummaryArithmetic, AverageAndRatioFromTheSumOfTheGroup) {
    const struct {
        uint32_t sum, count, in_string;
        uint32_t average;
        uint64_t ratio;
    } cases[] = {
        {4500, 9, 1000, 500, 50},
        {1000, 9, 300, 111, 37},
        {4499, 9, 5, 499, 9997},  // from the rounded-down average it would be 9980
        {100, 3, 100, 33, 33},
        // 100 x CycleSum beyond 32 bits: the product is 64 bits wide.
        {50000000, 9, 1000, 5555555, 555555},
        {4294967295u, 9, 1, 477218588, 47721858833},
        {4294967295u, 1, 4294967295u, 4294967295u, 100},
        // Nothing is divided by zero.
        {4500, 9, 0, 500, 0},
        {4500, 0, 1000, 0, 0},
        {0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GroupAverage(c.sum, c.count), c.average) << c.sum << " / " << c.count;
        EXPECT_EQ(CostRatio(c.sum, c.count, c.in_string), c.ratio)
            << c.sum << ", " << c.count << ", " << c.in_string;
    }
}

constexpr CodeSizes kSizes = {.InstrQV = 388, .BM = 199, .BMRavDB = 395, .InStringR = 305};

std::string Summary(uint32_t sum, uint32_t count, uint32_t bm_rav_db, uint32_t bm,
                    uint32_t in_string) {
    CycleSum = sum;
    CycleCount = count;
    AvgBMRavDB = bm_rav_db;
    AvgBM = bm;
    AvgInString = in_string;
    return CaptureStdout([] { WriteSummary(kSizes); });
}

TEST(WriteSummary, WritesTheAveragesTheRatioAndTheCodeSizes) {
    AvgInstrQV = 0;
    const std::string written = Summary(4500, 9, 3000, 4000, 1000);
    EXPECT_EQ(written,
              "Average cycle counts:\r\n"
              "500\t InstrQV (qv1994)\r\n"
              "3000\t BMRavDB (Ravno)\r\n"
              "4000\t BM (Boyer-Moore Drask)\r\n"
              "1000\t InString (Nupa32 Lib)\r\n"
              "InstrQV : InString = 50 %\r\n"
              "\n"
              "Code sizes:\r\n"
              "InstrQV      = 388\r\n"
              "BM           = 199\r\n"
              "BMRavDB      = 395\r\n"
              "InStringR    = 305\r\n");
    EXPECT_EQ(AvgInstrQV, 500u);
    EXPECT_EQ(CycleSum, 4500u);  // left as the timing phase left them
    EXPECT_EQ(CycleCount, 9u);
}

TEST(WriteSummary, RatioLineOfAnInStringAverageOfZeroShowsZero) {
    const std::string written = Summary(4499, 9, 1, 2, 0);
    EXPECT_NE(written.find("\r\n0\t InString (Nupa32 Lib)\r\nInstrQV : InString = 0 %\r\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(AvgInstrQV, 499u);
}

}  // namespace
