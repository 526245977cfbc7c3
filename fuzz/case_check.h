#ifndef FUZZ_CASE_CHECK_H
#define FUZZ_CASE_CHECK_H

// One fuzz case run against one routine: its texts laid out as the row of the table says, its
// calls made, and each result compared with the plain model of the contract (routines/model.h
// through the row's result form; routines/start_models.h for the routines that take a start or
// a mode).

#include <cstdint>
#include <string>

#include "fuzz_case.h"
#include "routine_table.h"

namespace fuzz_case {

enum class Verdict {
    Agrees,
    OutsideContract,  // a search the row's contract does not cover (report says why)
    Differs,          // report holds the decoded case and both answers
};

struct CheckResult {
    Verdict verdict;
    std::string report;
};

CheckResult Check(const routines::Routine &row, const FuzzCase &fuzz_case);

// The case decoded and laid out for the row, as a failure report shows it.
std::string DescribeInput(const routines::Routine &row, const FuzzCase &fuzz_case);

// The decoded case of the call that Check is making right now, empty between calls: for a
// sanitizer's report of a fault inside the routine, which comes before any result.
std::string DescribeCallInFlight();

// Whether calls of the convention take a start position (and so are made twice per case).
bool TakesStart(routines::Convention convention);

// The start that searches the whole source: offset 0 for BM, position 1 for the others.
int32_t WholeSourceStart(routines::Convention convention);

}  // namespace fuzz_case

#endif
