// searchbench: the processor banner, the timings of BMRavDB, InString and the earlier InstrQV,
// the shorter summary, one key, exit code 0. No correctness phase and no BM timing; the run reads
// no input but the final key and writes only to standard output.
#include "ShowProcessor.h"
#include "bench_phases.h"
#include "code_sizes.h"
#include "console.h"
#include "platform.h"

int main() {
    ShowProcessor(1);
    WriteText("\r\nCycle counts:"_text);
    WriteText("\r\n"_text);
    RunBenchTimings();
    WriteBenchSummary(kCodeSizes);
    WaitKey();
    PlatformExitProcess(0);
}
