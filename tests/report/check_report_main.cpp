// check_report [--any-sse-level] KIND FILE: checks a captured standard output of searchbed or
// searchbench against that program's report layout. The banner must show an SSE level of at
// least 2, as every machine that runs the routines does; --any-sse-level also admits the
// levels 0 and 1 (for reports made elsewhere). Exit code 0 when the output matches, 1 with the
// first difference on standard error when it does not, 2 on a usage or read error.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "report_check.h"

int main(int argc, char **argv) {
    uint32_t min_sse_level = kLeastRealSseLevel;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--any-sse-level") == 0) {
        min_sse_level = 0;
        first = 2;
    }
    ReportKind kind;
    if (argc - first != 2 || !ParseReportKind(argv[first], &kind)) {
        std::fprintf(stderr,
                     "usage: check_report [--any-sse-level] searchbed|searchbench "
                     "CAPTURED_OUTPUT_FILE\n");
        return 2;
    }
    const char *path = argv[first + 1];
    // Binary mode: the CR LF line ends are part of what is checked.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "check_report: cannot read %s\n", path);
        return 2;
    }
    const std::string output{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
    const ReportCheck check = CheckReport(kind, output, min_sse_level);
    if (!check.ok) {
        std::fprintf(stderr, "check_report: %s: %s\n", path, check.message.c_str());
        return 1;
    }
    std::printf("check_report: %s: %s\n", path, check.message.c_str());
    return 0;
}
