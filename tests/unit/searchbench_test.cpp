// searchbench's phases: its timing table, row by row against the timings the bench must run (the
// routine, on which corpus, with which arguments and loop count, the line written, where the
// groups end), the result each timed call gives, and the exact bytes of its shorter summary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BenchCorpus.h"
#include "bench_phases.h"
#include "run_values.h"
#include "stdout_capture.h"
#include "timing_rows.h"

namespace {

TEST(BenchTimings, AreTheFifteenTimingsOfSearchbench) {
    // The earlier InstrQV in the InstrQV rows, never searchlib's, on searchbench's own corpus.
    timing_rows::ExpectTimingRows(kBenchTimings,
                                  timing_rows::MainstrRows(timing_rows::Routine::InstrQVEarlier),
                                  BenchCorpusText);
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
