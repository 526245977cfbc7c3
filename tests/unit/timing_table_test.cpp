// The timing phase's bookkeeping: the lines it writes, the empty lines, the group sums, counts and
// averages, checked against the counts it printed. The timings themselves vary; their arithmetic
// and layout do not.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TestCorpus.h"
#include "console.h"
#include "phases.h"
#include "run_values.h"
#include "stdout_capture.h"
#include "timing_rows.h"
#include "timing_table.h"

namespace {

// A written timing phase cut into its lines (each with its CR LF removed; the text after the
// last CR LF, if any, as a last line).
std::vector<std::string> Lines(std::string_view written) {
    std::vector<std::string> lines;
    for (std::size_t end; (end = written.find("\r\n")) != std::string_view::npos;
         written.remove_prefix(end + 2)) {
        lines.emplace_back(written.substr(0, end));
    }
    if (!written.empty()) {
        lines.emplace_back(written);
    }
    return lines;
}

// A timing line: the count in signed decimal, then the line literal (without its CR LF).
struct TimingLine {
    bool ok;
    int64_t count;
    std::string rest;
};

TimingLine ParseTimingLine(std::string_view line) {
    const std::size_t sign = line.starts_with('-') ? 1 : 0;
    std::size_t end = sign;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
        ++end;
    }
    if (end == sign) {
        return {false, 0, std::string(line)};
    }
    return {true, std::stoll(std::string(line.substr(0, end))), std::string(line.substr(end))};
}

uint32_t Quick(const char *, const char *, int32_t) {
    return 0;
}

const char kText[] = "text";
const char kPattern[] = "pattern";
uint32_t g_first_average = 0;
uint32_t g_second_average = 0;

TEST(RunTimingTable, KeepsGroupsAndWritesEachCountWithItsLine) {
    const std::array<Timing, 6> timings = {{
        {Call(Quick, kText, kPattern, 8), 1, "\tone\r\n"_text, TimingEnd::None, nullptr},
        {Call(Quick, kText, kPattern, 8), 1, "\ttwo\r\n"_text, TimingEnd::GroupAverage,
         &g_first_average},
        {Call(Quick, kText, kPattern, 8), 2, "\tthree\r\n"_text, TimingEnd::BlankLine, nullptr},
        {Call(Quick, kText, kPattern, 8), 2, "\tfour\r\n"_text, TimingEnd::GroupAverage,
         &g_second_average},
        {Call(Quick, kText, kPattern, 8), 1, "\tfive\r\n"_text, TimingEnd::None, nullptr},
        {Call(Quick, kText, kPattern, 8), 1, "\tsix\r\n"_text, TimingEnd::BlankLine, nullptr},
    }};
    CycleSum = 12345;  // the runner starts every phase from zero
    CycleCount = 7;
    g_first_average = g_second_average = 99999;
    const std::string written = CaptureStdout([&] { RunTimingTable(timings); });

    const std::vector<std::string> lines = Lines(written);
    const std::vector<std::string> literals = {"\tone",  "\ttwo", "",       "\tthree", "",
                                               "\tfour", "",      "\tfive", "\tsix",   ""};
    ASSERT_EQ(lines.size(), literals.size()) << written;
    EXPECT_TRUE(written.ends_with("\r\n\r\n"));
    std::vector<uint32_t> counts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (literals[i].empty()) {
            EXPECT_EQ(lines[i], "") << "line " << i;
            continue;
        }
        const TimingLine line = ParseTimingLine(lines[i]);
        EXPECT_TRUE(line.ok) << lines[i];
        EXPECT_EQ(line.rest, literals[i]);
        counts.push_back(static_cast<uint32_t>(line.count));
    }
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(g_first_average, (counts[0] + counts[1]) / 2);
    EXPECT_EQ(g_second_average, (counts[2] + counts[3]) / 2);
    EXPECT_EQ(CycleSum, counts[4] + counts[5]);
    EXPECT_EQ(CycleCount, 2u);
}

// searchbed's table, row by row: BM on the body of Mainstr only (sMain, 2394 bytes, which hold
// none of its patterns: every BM call ends without a match), then the 15 timings on Mainstr with
// searchlib's InstrQV, all on searchbed's corpus.
TEST(RunTimings, TimesTheEighteenCallsOfSearchbed) {
    using enum CorpusLabel;
    using timing_rows::Routine;
    std::vector<timing_rows::ExpectedTiming> expected = {
        {Routine::BM, TestSubEx, 10000,
         "\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n", TimingEnd::None,
         nullptr, -1},
        {Routine::BM, TestSubDx, 10000,
         "\tBM, 0, addr Mainstr, sMain, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n", TimingEnd::None,
         nullptr, -1},
        {Routine::BM, TestSubXx, 10000,
         "\tBM, 0, addr Mainstr, sMain, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n",
         TimingEnd::GroupAverage, &AvgBM, -1},
    };
    const std::vector<timing_rows::ExpectedTiming> mainstr =
        timing_rows::MainstrRows(Routine::InstrQV);
    expected.insert(expected.end(), mainstr.begin(), mainstr.end());
    std::vector<Timing> table(kBMTimings.begin(), kBMTimings.end());
    table.insert(table.end(), kMainstrTimings.begin(), kMainstrTimings.end());
    timing_rows::ExpectTimingRows(table, expected, CorpusText);
}

// The whole phase of searchbed: 18 timing lines in six runs of three, each run followed by an
// empty line; the averages of the first three groups, the sum and count of the InstrQV group.
TEST(RunTimings, WritesEighteenTimingsInFourGroups) {
    AvgBM = AvgBMRavDB = AvgInString = 0;
    const std::string written = CaptureStdout(RunTimings);

    const std::vector<std::string> lines = Lines(written);
    ASSERT_EQ(lines.size(), 24u) << written;
    EXPECT_TRUE(written.ends_with("\r\n\r\n"));
    const char *const routines[] = {"BM", "BMRavDB", "InString", "InstrQV", "InstrQV", "InstrQV"};
    std::vector<uint32_t> counts;
    for (std::size_t run = 0; run < 6; ++run) {
        for (std::size_t k = 0; k < 3; ++k) {
            const TimingLine line = ParseTimingLine(lines[run * 4 + k]);
            EXPECT_TRUE(line.ok) << lines[run * 4 + k];
            EXPECT_TRUE(line.rest.starts_with(std::string("\t") + routines[run] + ", "))
                << lines[run * 4 + k];
            EXPECT_GT(line.count, 0) << lines[run * 4 + k];
            counts.push_back(static_cast<uint32_t>(line.count));
        }
        EXPECT_EQ(lines[run * 4 + 3], "") << "after run " << run;
    }
    // The three runs of InstrQV repeat one call each.
    for (std::size_t run = 3; run < 6; ++run) {
        EXPECT_EQ(ParseTimingLine(lines[run * 4]).rest, ParseTimingLine(lines[run * 4 + 2]).rest);
    }
    EXPECT_EQ(AvgBM, (counts[0] + counts[1] + counts[2]) / 3);
    EXPECT_EQ(AvgBMRavDB, (counts[3] + counts[4] + counts[5]) / 3);
    EXPECT_EQ(AvgInString, (counts[6] + counts[7] + counts[8]) / 3);
    uint32_t instr_qv_sum = 0;
    for (std::size_t i = 9; i < 18; ++i) {
        instr_qv_sum += counts[i];
    }
    EXPECT_EQ(CycleSum, instr_qv_sum);
    EXPECT_EQ(CycleCount, 9u);
}

}  // namespace
