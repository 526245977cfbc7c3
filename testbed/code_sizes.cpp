#include "code_sizes.h"

#include "console.h"
#include "write_decimal.h"

void WriteCodeSizes(const CodeSizes &sizes) {
    static char instr_qv_text[kNumberTextSize];
    static char bm_text[kNumberTextSize];
    static char bm_rav_db_text[kNumberTextSize];
    static char in_string_r_text[kNumberTextSize];
    WriteText("InstrQV      = "_text);
    WriteDecimal(static_cast<int32_t>(sizes.InstrQV), instr_qv_text);
    WriteText("\r\n"_text);
    WriteText("BM           = "_text);
    WriteDecimal(static_cast<int32_t>(sizes.BM), bm_text);
    WriteText("\r\n"_text);
    WriteText("BMRavDB      = "_text);
    WriteDecimal(static_cast<int32_t>(sizes.BMRavDB), bm_rav_db_text);
    WriteText("\r\n"_text);
    WriteText("InStringR    = "_text);
    WriteDecimal(static_cast<int32_t>(sizes.InStringR), in_string_r_text);
    WriteText("\r\n"_text);
}
