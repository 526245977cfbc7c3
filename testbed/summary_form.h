#ifndef TESTBED_SUMMARY_FORM_H
#define TESTBED_SUMMARY_FORM_H

// The summary that closes a report, in the form each program gives it: searchbench writes a
// shorter form of searchbed's, with its own heading and labels and no BM average.

#include <cstdint>

#include "code_sizes.h"

// The texts that differ between the programs' summaries, each a "..."_text literal written by one
// WriteText.
struct SummaryTexts {
    const char *heading;         // the first line, "Average cycle count...:\r\n"
    const uint32_t *bm_average;  // AvgBM for searchbed; null for no BM average line
    const char *bm_line;         // written after the BM average
    const char *in_string_line;  // written after AvgInString: ends its line, opens the ratio line
    const char *after_ratio;     // written after the ratio: ends its line, heads the code sizes
};

// Writes texts.heading; stores AvgInstrQV = CycleSum / CycleCount and writes it, then
// "\t InstrQV (qv1994)\r\n"; AvgBMRavDB, then "\t BMRavDB (Ravno)\r\n"; when texts.bm_average is
// not null the BM average, then bm_line; AvgInString, then texts.in_string_line; InstrQV's cost in
// percent of InString's (CostRatio of CycleSum, CycleCount and AvgInString, from the sum and not
// from the rounded-down average), then texts.after_ratio; then the four code-size lines. Every
// number is written in decimal from a buffer of its own; CycleSum and CycleCount are left as they
// are.
void WriteSummaryIn(const SummaryTexts &texts, const CodeSizes &sizes);

#endif
