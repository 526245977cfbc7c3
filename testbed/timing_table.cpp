#include "timing_table.h"

#include "averages.h"
#include "console.h"
#include "run_values.h"
#include "write_decimal.h"

void RunTimingTable(std::span<const Timing> timings) {
    static char count_text[kNumberTextSize];
    CycleSum = 0;
    CycleCount = 0;
    for (const Timing &timing : timings) {
        const uint32_t cycles = MeasureCycles(timing.call, timing.loop_count);
        CycleSum += cycles;
        CycleCount += 1;
        WriteDecimal(static_cast<int32_t>(cycles), count_text);
        WriteText(timing.line);
        if (timing.end == TimingEnd::GroupAverage) {
            *timing.average = GroupAverage(CycleSum, CycleCount);
            CycleSum = 0;
            CycleCount = 0;
        }
        if (timing.end != TimingEnd::None) {
            WriteText("\r\n"_text);
        }
    }
}
