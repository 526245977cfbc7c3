// searchbed's summary: the group averages in the order InstrQV, BMRavDB, BM, InString (not the
// order they were timed in), InstrQV's cost in percent of InString's, and the code sizes.
#include "console.h"
#include "phases.h"
#include "run_values.h"
#include "summary_form.h"

void WriteSummary(const CodeSizes &sizes) {
    WriteSummaryIn({.heading = "Average cycle counts:\r\n"_text,
                    .bm_average = &AvgBM,
                    .bm_line = "\t BM (Boyer-Moore Drask)\r\n"_text,
                    .in_string_line = "\t InString (Nupa32 Lib)\r\nInstrQV : InString = "_text,
                    .after_ratio = " %\r\n\nCode sizes:\r\n"_text},
                   sizes);
}
