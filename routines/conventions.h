#ifndef ROUTINES_CONVENTIONS_H
#define ROUTINES_CONVENTIONS_H

// The function-pointer type of each calling convention of the table of routines (Convention in
// routine_table.h), named after the routine that has it. Header-only, so that a driver that
// calls one routine by address (searchbed's correctness phase, the timing tables) names its type
// without linking the table and the peers it lists.

#include <cstddef>
#include <cstdint>

#include "searchlib.h"

namespace routines {

using InstrQVFunction = uint32_t (*)(int32_t start, const char *source, const char *pattern,
                                     int32_t mode);
using InstrRefFunction = InstrRefResult (*)(int32_t start, const char *source, const char *pattern,
                                            int32_t mode);
using BMFunction = int32_t (*)(int32_t start, const char *source, int32_t srclen,
                               const char *pattern, int32_t m);
using BMRavDBFunction = uint32_t (*)(const char *text, const char *pattern, int32_t m);
using InStringFunction = int32_t (*)(int32_t start, const char *source, const char *pattern);
using StrstrFunction = const char *(*)(const char *source, const char *pattern);
using MemmemFunction = const void *(*)(const void *hay, std::size_t n, const void *needle,
                                       std::size_t m);
using TextLengthFunction = uint32_t (*)(const char *text);

}  // namespace routines

#endif
