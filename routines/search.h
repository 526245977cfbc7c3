#ifndef ROUTINES_SEARCH_H
#define ROUTINES_SEARCH_H

#include <cstddef>
#include <cstdint>

namespace routines {

// One search as every driver of the table hands it over: the source by address and length, the
// pattern by address and length. Both are followed by a NUL, for the routines that end on one;
// for the routines that end on a copy of the pattern, `pattern` is that copy, laid after the
// source's NUL.
struct Search {
    const char *text;
    std::size_t length;
    const char *pattern;
    std::size_t patternLength;
};

// The plain model's answer for no match.
inline constexpr int64_t kNoMatch = -1;

}  // namespace routines

#endif
