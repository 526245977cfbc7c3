#ifndef BENCHMARKS_SEARCH_ARGS_H
#define BENCHMARKS_SEARCH_ARGS_H

#include <cstddef>
#include <cstdint>

// One search as the benchmark hands it to every contestant: the text by address and length and
// the pattern by address and length. The text is followed by its NUL; the pattern is NUL-ended
// too and lies after the text's NUL, as the routines that end on a copy of the pattern need
// (haystack.h lays that out).
struct SearchArgs {
    const char *text;
    std::size_t length;
    const char *pattern;
    std::size_t patternLength;
};

// The answer of the plain model: the 0-based offset of the first occurrence, or kNoMatch.
inline constexpr int64_t kNoMatch = -1;

#endif
