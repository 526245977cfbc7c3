// searchbed: the processor banner, the correctness phase, the timing phase, the summary, one key,
// exit code 0. The run reads no input but the final key and writes only to standard output.
#include "ShowProcessor.h"
#include "code_sizes.h"
#include "console.h"
#include "phases.h"
#include "platform.h"
#include "run_values.h"

int main() {
    ShowProcessor(1);
    WriteText("Test correctness:"_text);
    RunCorrectness();
    if (ErrorCount == 0) {
        WriteText(" OK"_text);
    }
    WriteText("\r\n\nCycle counts:"_text);
    WriteText("\r\n"_text);
    RunTimings();
    WriteSummary(kCodeSizes);
    WaitKey();
    PlatformExitProcess(0);
}
