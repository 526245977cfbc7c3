#ifndef FUZZ_CASE_REPORT_H
#define FUZZ_CASE_REPORT_H

// The decoded form of a fuzz case, for a failure report: each text as escaped text and as hex,
// its length, alignment and the readable bytes after it, and the calls' arguments.

#include <string>
#include <string_view>

#include "case_layout.h"
#include "fuzz_case.h"
#include "routine_table.h"

namespace fuzz_case {

// Printable ASCII as itself (with \" and \\), every other byte as \xHH; a hex digit right
// after such an escape follows a "" that ends it, as in a C literal.
std::string Escaped(std::string_view bytes);

// Two hex digits per byte, separated by spaces.
std::string Hex(std::string_view bytes);

std::string DescribeCase(const routines::Routine &row, const FuzzCase &fuzz_case,
                         const LaidCase &laid);

}  // namespace fuzz_case

#endif
