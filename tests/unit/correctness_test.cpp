// The correctness phase against routines that are wrong in known ways: the reports it writes,
// byte for byte, and what it adds to ErrorCount.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestCorpus.h"
#include "correctness_cases.h"
#include "correctness_table.h"
#include "phases.h"
#include "run_values.h"
#include "stdout_capture.h"

namespace {

using correctness_cases::kCases;

std::string_view NameOf(CorpusLabel label) {
    return kCorpusTexts[static_cast<std::size_t>(label)].name;
}

// strstr stops at the source's NUL, so it never sees the texts lying after it.
const char *FirstOccurrence(const char *source, const char *pattern) {
    return std::strstr(source, pattern);
}

uint32_t OneBasedPositions(int32_t, const char *source, const char *pattern, int32_t) {
    const char *hit = FirstOccurrence(source, pattern);
    return hit == nullptr ? 0 : static_cast<uint32_t>(hit - source + 1);
}

uint32_t ZeroBasedPositions(int32_t, const char *source, const char *pattern, int32_t) {
    const char *hit = FirstOccurrence(source, pattern);
    return hit == nullptr ? 0 : static_cast<uint32_t>(hit - source);
}

uint32_t FindsNothing(int32_t, const char *, const char *, int32_t) {
    return 0;
}

uint32_t Always2421(int32_t, const char *, const char *, int32_t) {
    return 2421;
}

struct RoutineUnderTest {
    const char *name;
    routines::InstrQVFunction routine;
    uint32_t (*gives)(uint32_t position);  // its result where the first occurrence is `position`
};

const RoutineUnderTest kRoutines[] = {
    {"one-based (right)", OneBasedPositions, [](uint32_t p) { return p; }},
    {"zero-based", ZeroBasedPositions, [](uint32_t p) { return p == 0 ? 0 : p - 1; }},
    {"finds nothing", FindsNothing, [](uint32_t) { return 0u; }},
    {"always 2421", Always2421, [](uint32_t) { return 2421u; }},
};

// The report the phase writes for a disagreement, built here from the case's names and numbers.
std::string Report(const correctness_cases::CorrectnessCase &c, uint32_t actual) {
    const auto difference = static_cast<int64_t>(actual) - static_cast<int64_t>(c.position);
    return "\r\n" + std::string(NameOf(c.source)) + ", " + std::string(NameOf(c.pattern)) +
           ":  \t" + std::to_string(actual) + "\texpected " + std::to_string(c.position) +
           ", d=" + std::to_string(difference);
}

TEST(CorrectnessPhase, ReportsEveryDisagreementAndCountsIt) {
    for (const RoutineUnderTest &r : kRoutines) {
        std::string expected;
        uint32_t failures = 0;
        for (const auto &c : kCases) {
            const uint32_t actual = r.gives(c.position);
            if (actual != c.position) {
                expected += Report(c, actual);
                ++failures;
            }
        }
        ErrorCount = 5;  // the phase adds to it, never resets it
        const std::string written = CaptureStdout([&] { RunCorrectnessOf(r.routine); });
        EXPECT_EQ(written, expected) << r.name;
        EXPECT_EQ(ErrorCount, 5 + failures) << r.name;
    }
    ErrorCount = 0;
}

TEST(CorrectnessPhase, ZeroBasedPositionsFailEveryMatchByOneAndPassTheSmSrcACases) {
    ErrorCount = 0;
    const std::string written = CaptureStdout([] { RunCorrectnessOf(ZeroBasedPositions); });
    EXPECT_EQ(ErrorCount, 36u);
    std::size_t reports = 0;
    for (std::size_t at = written.find(", d=-1"); at != std::string::npos;
         at = written.find(", d=-1", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 36u);
    EXPECT_EQ(written.find("SmSrcA,"), std::string::npos);
    EXPECT_EQ(written.rfind("\r\nSmSrcU, SmPat7:  \t50\texpected 51, d=-1", 0), 0u);
    ErrorCount = 0;
}

TEST(CorrectnessPhase, WritesTheDifferenceSigned) {
    ErrorCount = 0;
    const std::string nothing = CaptureStdout([] { RunCorrectnessOf(FindsNothing); });
    EXPECT_NE(nothing.find("\r\nMainstr, TestSubE:  \t0\texpected 2421, d=-2421"),
              std::string::npos);
    const std::string constant = CaptureStdout([] { RunCorrectnessOf(Always2421); });
    EXPECT_NE(constant.find("\r\nSmSrcA, SmPat1:  \t2421\texpected 0, d=2421"), std::string::npos);
    EXPECT_EQ(constant.find("TestSubE:"), std::string::npos) << "2421 is TestSubE's position";
    ErrorCount = 0;
}

TEST(CorrectnessPhase, InstrQVPassesEveryCaseSilently) {
    ErrorCount = 0;
    const std::string written = CaptureStdout(RunCorrectness);
    EXPECT_EQ(written, "");
    EXPECT_EQ(ErrorCount, 0u);
}

TEST(CorrectnessTable, LabelsNameTheCaseTextsInTheirOrder) {
    ASSERT_EQ(kCorrectnessCases.size(), std::size(kCases));
    for (std::size_t i = 0; i < kCorrectnessCases.size(); ++i) {
        const CaseEntry &entry = kCorrectnessCases[i];
        EXPECT_EQ(entry.source, kCases[i].source) << "case " << i + 1;
        EXPECT_EQ(entry.pattern, kCases[i].pattern) << "case " << i + 1;
        const std::string label = "\r\n" + std::string(NameOf(entry.source)) + ", " +
                                  std::string(NameOf(entry.pattern)) + ":  \t";
        EXPECT_EQ(entry.label, label) << "case " << i + 1;
        EXPECT_EQ(std::memcmp(entry.label + label.size(), "\0\0\0", 4), 0)
            << "case " << i + 1 << ": the label lacks the bytes TextLength may read";
    }
}

}  // namespace
