// searchbench's summary: searchbed's without the BM average, the InString average labelled as
// "NupaLib InstringR", and no empty line before "Code sizes:".
#include "bench_phases.h"
#include "console.h"
#include "summary_form.h"

void WriteBenchSummary(const CodeSizes &sizes) {
    WriteSummaryIn({.heading = "Average cycle count:\r\n"_text,
                    .bm_average = nullptr,
                    .bm_line = nullptr,
                    .in_string_line = "\t NupaLib InstringR\r\nInstrQV : InstringR = "_text,
                    .after_ratio = " %\r\nCode sizes:\r\n"_text},
                   sizes);
}
