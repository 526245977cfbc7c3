#ifndef TESTS_REPORT_REPORT_CHECK_H
#define TESTS_REPORT_REPORT_CHECK_H

// The report checker: compares a program's captured standard output, byte for byte, with the
// layout of that program's report. Only the numbers (timings, averages, the ratio, code sizes)
// and the processor's brand text are matched as patterns; every other byte, CR and LF included,
// must be exactly the program's literal. Where the report makes its bookkeeping checkable (the
// averages and the ratio follow from the printed timings) the arithmetic is checked as well.

#include <cstdint>
#include <string>
#include <string_view>

enum class ReportKind { Searchbed, Searchbench };

// Maps "searchbed" and "searchbench" to their kind; false for any other name.
bool ParseReportKind(std::string_view name, ReportKind *kind);

struct ReportCheck {
    bool ok;
    // On a mismatch the first difference: line number, the line expected and the line found,
    // both with CR, LF, TAB and unprintable bytes escaped. On success a one-line summary.
    std::string message;
};

// Checks the whole output of one run of the given program. The banner's SSE level must be at
// least `min_sse_level`: the layout admits level 0 (the banner then has no line end), but a
// machine that runs the routines has SSE and SSE2, so a real run shows 2 or more, and a level
// below that there means the banner is missing or wrong.
ReportCheck CheckReport(ReportKind kind, std::string_view output, uint32_t min_sse_level = 0);

// What a machine that can run the routines (they need SSE2) shows at least.
inline constexpr uint32_t kLeastRealSseLevel = 2;

#endif
