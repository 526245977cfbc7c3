// searchbed's summary: the group averages in the order InstrQV, BMRavDB, BM, InString (not the
// order they were timed in), InstrQV's cost in percent of InString's, and the code sizes.
#include "averages.h"
#include "console.h"
#include "phases.h"
#include "run_values.h"
#include "write_decimal.h"

void WriteSummary(const CodeSizes &sizes) {
    static char instr_qv_text[kNumberTextSize];
    static char bm_rav_db_text[kNumberTextSize];
    static char bm_text[kNumberTextSize];
    static char in_string_text[kNumberTextSize];
    static char ratio_text[kNumberTextSize];

    WriteText("Average cycle counts:\r\n"_text);
    AvgInstrQV = GroupAverage(CycleSum, CycleCount);
    WriteDecimal(static_cast<int32_t>(AvgInstrQV), instr_qv_text);
    WriteText("\t InstrQV (qv1994)\r\n"_text);
    WriteDecimal(static_cast<int32_t>(AvgBMRavDB), bm_rav_db_text);
    WriteText("\t BMRavDB (Ravno)\r\n"_text);
    WriteDecimal(static_cast<int32_t>(AvgBM), bm_text);
    WriteText("\t BM (Boyer-Moore Drask)\r\n"_text);
    WriteDecimal(static_cast<int32_t>(AvgInString), in_string_text);
    WriteText("\t InString (Nupa32 Lib)\r\nInstrQV : InString = "_text);
    // From the sum of the nine InstrQV counts, not from the rounded-down average.
    const uint64_t ratio = CostRatio(CycleSum, CycleCount, AvgInString);
    WriteDecimal(static_cast<int32_t>(ratio), ratio_text);  // the low 32 bits, as every number
    WriteText(" %\r\n\nCode sizes:\r\n"_text);
    WriteCodeSizes(sizes);
}
