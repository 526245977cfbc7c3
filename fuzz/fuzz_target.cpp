// The fuzz target of one row of the table of routines, named by SEARCHBED_FUZZ_ROUTINE at
// compile time: every input is decoded into a case, laid out and checked against the contract's
// model. A disagreement prints the decoded case and aborts, which libFuzzer reports as a crash
// and saves; a read outside the texts' readable bytes is reported by AddressSanitizer, followed
// by the decoded case of the call that made it.
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>

#include "case_check.h"
#include "fuzz_case.h"
#include "routine_table.h"

#if defined(SEARCHBED_FUZZ_PLANTED)
#include "planted_faults.h"
#endif

namespace {

const routines::Routine &Row() {
#if defined(SEARCHBED_FUZZ_PLANTED)
    static const routines::Routine &row = planted_faults::PlantedRow(SEARCHBED_FUZZ_ROUTINE);
#else
    static const routines::Routine &row = routines::RoutineNamed(SEARCHBED_FUZZ_ROUTINE);
#endif
    return row;
}

void PrintCallInFlight(const char *) {
    const std::string description = fuzz_case::DescribeCallInFlight();
    std::fprintf(stderr, "==searchbed fuzz: fault inside the routine== %s", description.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    __asan_set_error_report_callback(&PrintCallInFlight);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fuzz_case::CheckResult result = fuzz_case::Check(Row(), fuzz_case::Decode({data, size}));
    if (result.verdict == fuzz_case::Verdict::Differs) {
        std::fprintf(stderr, "==searchbed fuzz: result differs from the model== %s",
                     result.report.c_str());
        std::abort();
    }
    return 0;
}
