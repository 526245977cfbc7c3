#ifndef SEARCHCHECK_REPORT_WORDS_H
#define SEARCHCHECK_REPORT_WORDS_H

// The small pieces the reports' sentences are made of.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/printf_format.h"

// printf into a string (one line of a report: at most 511 bytes).
inline std::string Format(const char *format, ...)
    __attribute__((format(SEARCHCHECK_PRINTF_FORMAT, 1, 2)));
inline std::string Format(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// "1 case", "2 cases": a count with its noun in the right number.
inline std::string Counted(std::size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1 byte", "5 bytes".
inline std::string Bytes(std::size_t n) {
    return Counted(n, "byte", "bytes");
}

// "-1.2 to +3.4 %": a span of ratios (1 is no change) as percentages.
inline std::string PercentRange(double lower, double upper) {
    return Format("%+.1f to %+.1f %%", (lower - 1) * 100, (upper - 1) * 100);
}

#endif
