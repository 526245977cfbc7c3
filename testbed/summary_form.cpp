#include "summary_form.h"

#include "averages.h"
#include "console.h"
#include "run_values.h"
#include "write_decimal.h"

void WriteSummaryIn(const SummaryTexts &texts, const CodeSizes &sizes) {
    static char instr_qv_text[kNumberTextSize];
    static char bm_rav_db_text[kNumberTextSize];
    static char bm_text[kNumberTextSize];
    static char in_string_text[kNumberTextSize];
    static char ratio_text[kNumberTextSize];

    WriteText(texts.heading);
    AvgInstrQV = GroupAverage(CycleSum, CycleCount);
    WriteDecimal(static_cast<int32_t>(AvgInstrQV), instr_qv_text);
    WriteText("\t InstrQV (qv1994)\r\n"_text);
    WriteDecimal(static_cast<int32_t>(AvgBMRavDB), bm_rav_db_text);
    WriteText("\t BMRavDB (Ravno)\r\n"_text);
    if (texts.bm_average != nullptr) {
        WriteDecimal(static_cast<int32_t>(*texts.bm_average), bm_text);
        WriteText(texts.bm_line);
    }
    WriteDecimal(static_cast<int32_t>(AvgInString), in_string_text);
    WriteText(texts.in_string_line);
    const uint64_t ratio = CostRatio(CycleSum, CycleCount, AvgInString);
    WriteDecimal(static_cast<int32_t>(ratio), ratio_text);  // the low 32 bits, as every number
    WriteText(texts.after_ratio);
    WriteCodeSizes(sizes);
}
