// The comparison benchmark: every contestant of the table on every workload, each checked
// against the plain model before it is timed.
//
// Figures of each benchmark (user counters beside Google Benchmark's own times):
//   cycles_per_call   time-stamp-counter cycles per call, read around the whole timed loop
//   cycles_per_byte   the same per byte of the searched span
//   bytes_per_second  the searched span per second of CPU time (SetBytesProcessed)
// The searched span is what any search must look at: up to the end of the first occurrence, or
// the whole text when there is none.
//
// A wrong answer is reported on standard error with the contestant, the workload, the expected
// and the given result, the benchmark is marked with that error instead of being timed, and the
// program exits with 1 when the run is over.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contestants.h"
#include "cpu.h"
#include "model.h"
#include "workloads.h"

namespace {

int wrongAnswers = 0;

// The workload being run, laid out, with the model's answers for its two pattern forms. One is
// kept at a time: a 16 MiB text is laid out and searched by the model once for the benchmarks of
// its workload that run one after another.
struct LaidWorkload {
    std::size_t index;
    Haystack haystack;
    int64_t model;
    int64_t eightByteFormModel;
};

const LaidWorkload &Laid(std::size_t workload) {
    static std::optional<LaidWorkload> current;
    if (!current || current->index != workload) {
        current.reset();
        Haystack haystack = Workloads()[workload].build(LargestSlack());
        const int64_t model = ModelFind(haystack.Search());
        const int64_t eight = ModelFind(haystack.EightByteForm());
        current.emplace(LaidWorkload{workload, std::move(haystack), model, eight});
    }
    return *current;
}

void RunContestant(benchmark::State &state, const Contestant &contestant, std::size_t workload) {
    const LaidWorkload &laid = Laid(workload);
    const SearchArgs &args =
        contestant.takesEightByteForm ? laid.haystack.EightByteForm() : laid.haystack.Search();
    const int64_t model = contestant.takesEightByteForm ? laid.eightByteFormModel : laid.model;
    if (args.patternLength < contestant.minPattern || args.patternLength > contestant.maxPattern) {
        const std::string reason = std::string("skipped, outside the contract: ") +
                                   contestant.patternRule + "; this pattern has " +
                                   std::to_string(args.patternLength) + " bytes";
        state.SkipWithError(reason.c_str());
        return;
    }

    if (contestant.needsPatternCopy && args.pattern <= args.text + args.length) {
        // Without the copy after the text its scan would run on past the text's end.
        state.SkipWithError("skipped: the layout has no copy of the pattern after the text");
        return;
    }

    const int64_t expected = contestant.expected(args, model);
    const int64_t got = contestant.call(args);
    if (got != expected) {
        const std::string message = std::string("wrong answer, not timed: ") + contestant.name +
                                    " on " + Workloads()[workload].name + ": expected " +
                                    std::to_string(expected) + ", got " + std::to_string(got);
        std::fprintf(stderr, "%s\n", message.c_str());
        state.SkipWithError(message.c_str());
        ++wrongAnswers;
        return;
    }

    const uint64_t cycles = contestant.timedLoop(state, args);
    const auto calls = static_cast<double>(state.iterations());
    const std::size_t span =
        model == kNoMatch ? args.length : static_cast<std::size_t>(model) + args.patternLength;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(span));
    state.counters["cycles_per_call"] = static_cast<double>(cycles) / calls;
    state.counters["cycles_per_byte"] =
        static_cast<double>(cycles) / calls / static_cast<double>(span == 0 ? 1 : span);
    state.counters["span_bytes"] = static_cast<double>(span);
}

// The least of the repetitions, beside Google Benchmark's mean, median and spread: on a shared
// machine the run least disturbed by others is the nearest to the routine's own cost.
double Least(const std::vector<double> &values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
    const std::vector<Workload> &workloads = Workloads();
    for (std::size_t w = 0; w < workloads.size(); ++w) {
        for (const Contestant &contestant : Contestants()) {
            const std::string name = workloads[w].name + "/" + contestant.name;
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&contestant, w](benchmark::State &state) { RunContestant(state, contestant, w); })
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", &Least);
        }
    }
}

// The processor's brand text (CPUID leaves 0x80000002 to 0x80000004), without leading spaces.
std::string ProcessorBrand() {
    if (Cpuid(0x80000000).eax < 0x80000004) {
        return "unknown";
    }
    std::string brand;
    for (uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
        const CpuidResult r = Cpuid(leaf);
        for (uint32_t word : {r.eax, r.ebx, r.ecx, r.edx}) {
            for (int byte = 0; byte < 4; ++byte) {
                const char c = static_cast<char>(word >> (8 * byte));
                if (c != '\0') {
                    brand += c;
                }
            }
        }
    }
    const std::size_t first = brand.find_first_not_of(' ');
    return first == std::string::npos ? "unknown" : brand.substr(first);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::AddCustomContext("processor", ProcessorBrand());
    benchmark::AddCustomContext("cycles", "time-stamp counter, CPUID-serialised, whole timed loop");
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (wrongAnswers != 0) {
        std::fprintf(stderr, "%d wrong answer(s): those contestants were not timed\n",
                     wrongAnswers);
        return 1;
    }
    return 0;
}
