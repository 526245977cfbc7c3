// A run of steps whose second step runs out of memory (it throws std::bad_alloc, as a failed
// allocation does) in its child process or worker: the checker must run out of memory as well
// (RunIsolated throws std::bad_alloc), with no step taken for lost to a crash of the routine.
// Exits 0 when it does, else 1 with what happened instead.
#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/isolation.h"

int main() {
    int reports = 0, lost = 0;
    IsolatedRun run;
    run.count = 3;
    run.run = [](std::size_t step) {
        if (step == 1) {
            throw std::bad_alloc();
        }
        StepReport report;
        report.step = step;
        SendStepReport(report);
    };
    run.on_fault = [](std::size_t, int, uintptr_t) {};
    run.on_report = [&reports](const StepReport &) { ++reports; };
    run.on_lost = [&lost](std::size_t, LostHow, int) { ++lost; };
    try {
        RunIsolated(run);
        std::printf("the run ended without running out of memory");
    } catch (const std::bad_alloc &) {
        if (reports == 1 && lost == 0) {
            return 0;
        }
        std::printf("out of memory, but after");
    }
    std::printf(" (%d reports, %d steps lost; expected 1 report, none lost)\n", reports, lost);
    return 1;
}
