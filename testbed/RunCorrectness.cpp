// The correctness phase: each case's pattern searched in its source by the reference search and
// by the routine under test, both from position 1 with exact case; a disagreement writes one
// report and counts in ErrorCount. A passing case writes nothing.
#include "TestCorpus.h"
#include "correctness_table.h"
#include "phases.h"
#include "run_values.h"
#include "searchlib.h"
#include "write_decimal.h"

namespace {

constexpr int32_t kFirstPosition = 1;
constexpr int32_t kExactCase = 0;

// The report of a failing case: its label, the result under test, "\texpected ", the reference
// position, ", d=" and the signed difference. No line end: the next text opens the next line.
void ReportDisagreement(const char *label, uint32_t actual, uint32_t expected) {
    static char actual_text[kNumberTextSize];
    static char expected_text[kNumberTextSize];
    static char difference_text[kNumberTextSize];
    WriteText(label);
    WriteDecimal(static_cast<int32_t>(actual), actual_text);
    WriteText("\texpected "_text);
    WriteDecimal(static_cast<int32_t>(expected), expected_text);
    WriteText(", d="_text);
    WriteDecimal(static_cast<int32_t>(actual - expected), difference_text);  // two's complement
}

}  // namespace

void RunCorrectnessOf(routines::InstrQVFunction routine) {
    for (const CaseEntry &entry : kCorrectnessCases) {
        const char *source = CorpusText(entry.source);
        const char *pattern = CorpusText(entry.pattern);
        const uint32_t expected = InstrRef(kFirstPosition, source, pattern, kExactCase).position;
        const uint32_t actual = routine(kFirstPosition, source, pattern, kExactCase);
        if (actual != expected) {
            ReportDisagreement(entry.label, actual, expected);
            ErrorCount += 1;
        }
    }
}

void RunCorrectness() {
    RunCorrectnessOf(InstrQV);
}
