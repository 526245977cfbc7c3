// The correctness phase against routines that are wrong in known ways: the reports it writes,
// byte for byte, and what it adds to ErrorCount.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "TestCorpus.h"
#include "console.h"
#include "correctness_cases.h"
#include "correctness_table.h"
#include "mainstr_cases.h"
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

// The position of the first timed pattern in Mainstr, whatever the search: only the cases of that
// pattern pass.
uint32_t AlwaysTheFirstTimedPosition(int32_t, const char *, const char *, int32_t) {
    return kMainstrCases[0].position;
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
    {"always the first timed position", AlwaysTheFirstTimedPosition,
     [](uint32_t) { return kMainstrCases[0].position; }},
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
    const std::string position = std::to_string(kMainstrCases[0].position);
    const std::string pattern(NameOf(kMainstrCases[0].pattern));
    const std::string nothing = CaptureStdout([] { RunCorrectnessOf(FindsNothing); });
    EXPECT_NE(nothing.find("\r\nMainstr, " + pattern + ":  \t0\texpected " + position + ", d=-" +
                           position),
              std::string::npos);
    const std::string constant =
        CaptureStdout([] { RunCorrectnessOf(AlwaysTheFirstTimedPosition); });
    EXPECT_NE(constant.find("\r\nSmSrcA, SmPat1:  \t" + position + "\texpected 0, d=" + position),
              std::string::npos);
    EXPECT_EQ(constant.find(pattern + ":"), std::string::npos)
        << position << " is " << pattern << "'s position";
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
        EXPECT_EQ(std::string_view(entry.label + label.size(), 1 + kTextReadSlack),
                  std::string(1 + kTextReadSlack, '\0'))
            << "case " << i + 1 << ": the label lacks the bytes TextLength may read";
    }
}

}  // namespace
