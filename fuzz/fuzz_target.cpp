// The fuzz target of one row of the table of routines, named by SEARCHBED_FUZZ_ROUTINE at
// compile time: every input is decoded into a case, laid out and checked against the contract's
// model; with SEARCHBED_FUZZ_EXPANDED, expanded into a long search instead (expanded_case.h). A
// disagreement prints the decoded case and aborts, which libFuzzer reports as a crash and saves; a
// read outside the texts' readable bytes (AddressSanitizer) or undefined behaviour
// (UndefinedBehaviorSanitizer) is reported by the sanitizer, followed by the decoded case of the
// call that made it. With SEARCHBED_FUZZ_SHOW_CASE=1 in the environment every input is printed
// decoded before it runs: for replaying a finding that ends in a time-out.
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "case_check.h"
#include "expanded_case.h"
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

bool show_case = false;

}  // namespace

// Every sanitizer's report ends with its summary line, which it hands to this hook (a weak
// function of the sanitizer runtime, replaced here): the summary, then the case in flight.
extern "C" void __sanitizer_report_error_summary(const char *summary) {
#if defined(SEARCHBED_FUZZ_EXPANDED)
    const std::string description = fuzz_case::DescribeExpandedCallInFlight();
#else
    const std::string description = fuzz_case::DescribeCallInFlight();
#endif
    std::fprintf(stderr, "%s\n", summary);
    if (!description.empty()) {
        std::fprintf(stderr, "==searchbed fuzz: fault inside the routine== %s",
                     description.c_str());
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A kernel that this processor or its operating system does not run: its function would run
    // another kernel under its name, so the target checks nothing and says why.
    if (!routines::RunsHere(Row())) {
        std::fprintf(stderr, "==searchbed fuzz: skipped== %.*s needs %.*s, not run here\n",
                     static_cast<int>(Row().name.size()), Row().name.data(),
                     static_cast<int>(Row().needs.size()), Row().needs.data());
        std::exit(0);
    }
    const char *show = std::getenv("SEARCHBED_FUZZ_SHOW_CASE");
    show_case = show != nullptr && show[0] == '1';
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
#if defined(SEARCHBED_FUZZ_EXPANDED)
    const fuzz_case::CheckResult result = fuzz_case::CheckExpanded(Row(), {data, size});
#else
    const fuzz_case::FuzzCase decoded = fuzz_case::Decode({data, size});
    if (show_case) {
        std::fprintf(stderr, "==searchbed fuzz: case== %s",
                     fuzz_case::DescribeInput(Row(), decoded).c_str());
    }
    const fuzz_case::CheckResult result = fuzz_case::Check(Row(), decoded);
#endif
    if (result.verdict == fuzz_case::Verdict::Differs) {
        std::fprintf(stderr, "==searchbed fuzz: result differs from the model== %s",
                     result.report.c_str());
        std::abort();
    }
    return 0;
}
