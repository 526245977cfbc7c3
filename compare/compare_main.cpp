// The comparison benchmark: every contestant (contestants.h) on every workload (workloads.h),
// each checked against the plain model before it is timed.
//
// Figures of each benchmark (user counters beside Google Benchmark's own times):
//   cycles_per_call   time-stamp-counter cycles per timed pass (one search, or one whole count)
//   cycles_per_byte   the same per byte of the searched span
//   span_bytes        the searched span: what any search must look at, up to the end of the
//                     first occurrence or the whole text when there is none; for a count, the
//                     whole text
//   text_bytes, matches   the text's length; the matches counted (count workloads)
//   windows           how many windows of the text the calls take in turn (1: the same text)
//   bytes_per_second  the span per second of CPU time (SetBytesProcessed)
// Over windows, the span and the matches are the means per call.
// The load floor is given the span as its text: it reads what a search must read, and no more.
//
// A wrong answer is reported on standard error with the contestant, the workload, the expected
// and the given result, the benchmark is marked with that error instead of being timed, and the
// program exits with 1 when the run is over.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "contestants.h"
#include "counting.h"
#include "cpu.h"
#include "head_to_head.h"
#include "libc_variants.h"
#include "model.h"
#include "peer_contestants.h"
#include "real_patterns.h"
#include "real_workloads.h"
#include "timed_loop.h"
#include "workloads.h"

namespace {

using routines::kNoMatch;
using routines::Search;

int wrongAnswers = 0;

bool Counts(Mode mode) {
    return mode != Mode::First;
}

// Where a count of the mode searches again after a match.
Restart RestartOf(Mode mode) {
    return mode == Mode::CountOverlapping ? Restart::AfterStart : Restart::AfterEnd;
}

// The model's answers on one search: the first match, and every match for a count. Computed once
// per search; a 40 MB text takes the model a good part of a second.
struct ModelAnswers {
    int64_t first;
    std::vector<int64_t> all;
};

const ModelAnswers &Answers(const Search &search, Mode mode) {
    // The same memory holds every pattern of its text in turn: the key holds the pattern itself.
    static std::map<std::tuple<const char *, std::size_t, std::string, Mode>, ModelAnswers> known;
    const auto key = std::make_tuple(search.text, search.length,
                                     std::string(search.pattern, search.patternLength), mode);
    auto found = known.find(key);
    if (found == known.end()) {
        ModelAnswers answers{routines::ModelFind(search), {}};
        if (Counts(mode)) {
            answers.all = ModelMatches(search, RestartOf(mode));
        }
        found = known.emplace(key, std::move(answers)).first;
    }
    return found->second;
}

// Which of the workload's searches the contestant is given.
const LaidSearch &SearchFor(const Contestant &contestant, const LaidWorkload &laid) {
    if (contestant.routine != nullptr && contestant.routine->timedWithEightByteForm) {
        return laid.eightByteForm;
    }
    return EndsOnNul(contestant) ? laid.nulFree : laid.asIs;
}

int64_t CountWork(const Contestant &contestant, const Search &search) {
    return CountMatches(contestant, search);
}

int64_t CountOverlappingWork(const Contestant &contestant, const Search &search) {
    return CountMatches(contestant, search, nullptr, Restart::AfterStart);
}

std::string Joined(const std::vector<int64_t> &values) {
    std::string text;
    for (std::size_t i = 0; i < values.size() && i < 4; ++i) {
        if (i != 0) {
            text.push_back(',');
        }
        text.append(std::to_string(values[i]));
    }
    if (values.size() > 4) {
        text.append(",...");
    }
    return text;
}

// How long the check may count before the count is taken as too slow to time.
constexpr std::chrono::seconds kLongestCheckedCount{1};

// What the check found: right, wrong, or a count too slow to time; with the message for the two
// last.
struct Verdict {
    enum Kind : uint8_t { Right, Wrong, TooSlow } kind;
    std::string message;
};

// Checks the contestant's answer on one window against the model's; a count gives up at the
// deadline.
Verdict Check(const Contestant &contestant, const Workload &workload, const Search &search,
              const ModelAnswers &model, std::size_t span,
              std::chrono::steady_clock::time_point deadline) {
    std::string expected;
    std::string got;
    if (IsLoadFloor(contestant)) {
        const Search read{search.text, span, search.pattern, search.patternLength};
        const int64_t blocks = FloorBlocks(contestant, search.text, span);
        const int64_t result = contestant.call(contestant, read);
        if (result == blocks) {
            return {Verdict::Right, {}};
        }
        expected = std::to_string(blocks) + " blocks";
        got = std::to_string(result);
    } else if (workload.mode == Mode::First) {
        const int64_t want = routines::Expected(contestant.routine->result, search, model.first);
        const int64_t result = contestant.call(contestant, search);
        if (result == want) {
            return {Verdict::Right, {}};
        }
        expected = std::to_string(want);
        got = std::to_string(result);
    } else {
        const Restart restart = RestartOf(workload.mode);
        const std::vector<int64_t> want = ContractCount(contestant, search, model.all, restart);
        std::vector<int64_t> found;
        if (CountMatchesBefore(contestant, search, &found, deadline, restart) == kGaveUp) {
            return {Verdict::TooSlow, "skipped: counting takes over " +
                                          std::to_string(kLongestCheckedCount.count()) + " s (" +
                                          std::to_string(found.size()) + " of " +
                                          std::to_string(want.size()) + " matches counted in it)"};
        }
        if (found == want) {
            return {Verdict::Right, {}};
        }
        auto first = std::mismatch(want.begin(), want.end(), found.begin(), found.end());
        const auto at = static_cast<std::size_t>(first.first - want.begin());
        expected = std::to_string(want.size()) + " matches (from match " + std::to_string(at) +
                   ": " + Joined({want.begin() + static_cast<std::ptrdiff_t>(at), want.end()}) +
                   ")";
        got = std::to_string(found.size()) + " matches (" +
              Joined({found.begin() + static_cast<std::ptrdiff_t>(std::min(at, found.size())),
                      found.end()}) +
              ")";
    }
    return {Verdict::Wrong, "wrong answer, not timed: " + std::string(contestant.name) + " on " +
                                workload.name + ": expected " + expected + ", got " + got};
}

// One window of a workload as the contestant is given it: its search (for a load floor, the
// searched span as its text), the span and the matches a count finds in it.
struct Window {
    Search search;
    Search given;
    std::size_t span;
    std::size_t matches;
    const ModelAnswers *model;
};

// Checks every window, with one deadline for all of a count's; the first verdict that is not
// right names its window.
Verdict CheckWindows(const Contestant &contestant, const Workload &workload,
                     const std::vector<Window> &windows) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestCheckedCount;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        Verdict verdict = Check(contestant, workload, windows[w].given, *windows[w].model,
                                windows[w].span, deadline);
        if (verdict.kind != Verdict::Right) {
            if (windows.size() > 1) {
                verdict.message +=
                    " (window " + std::to_string(w) + " of " + std::to_string(windows.size()) + ")";
            }
            return verdict;
        }
    }
    return {Verdict::Right, {}};
}

void RunContestant(benchmark::State &state, const Contestant &contestant, std::size_t index) {
    const Workload &workload = Workloads()[index];
    std::vector<Window> windows;
    for (std::size_t w = 0; w < workload.windows; ++w) {
        const LaidWorkload laid = workload.lay(w);
        const LaidSearch &given = SearchFor(contestant, laid);
        const Search &search = given.search;
        if (const routines::Routine *row = contestant.routine;
            row != nullptr &&
            (search.patternLength < row->minPattern || search.patternLength > row->maxPattern)) {
            const std::string reason =
                "skipped, outside the contract: " + std::string(row->patternRule) +
                "; this pattern has " + std::to_string(search.patternLength) + " bytes";
            state.SkipWithError(reason.c_str());
            return;
        }
        if (const std::string unfit = given.memory->Unfit(contestant, search); !unfit.empty()) {
            state.SkipWithError(unfit.c_str());
            return;
        }
        const ModelAnswers &model = Answers(search, workload.mode);
        const std::size_t span = Counts(workload.mode) || model.first == kNoMatch
                                     ? search.length
                                     : static_cast<std::size_t>(model.first) + search.patternLength;
        const Search timed = IsLoadFloor(contestant)
                                 ? Search{search.text, span, search.pattern, search.patternLength}
                                 : search;
        windows.push_back({timed, search, span, model.all.size(), &model});
    }

    PrepareContestant(contestant, windows.front().given);

    // Checked once: Google Benchmark calls this again for every trial run that sizes the loop
    // and for every repetition, and a count on a 40 MB text is not cheap.
    static std::map<std::pair<const Contestant *, std::size_t>, Verdict> verdicts;
    const auto checked = std::make_pair(&contestant, index);
    auto verdict = verdicts.find(checked);
    if (verdict == verdicts.end()) {
        verdict = verdicts.emplace(checked, CheckWindows(contestant, workload, windows)).first;
        if (verdict->second.kind == Verdict::Wrong) {
            std::fprintf(stderr, "%s\n", verdict->second.message.c_str());
            ++wrongAnswers;
        }
    }
    if (verdict->second.kind != Verdict::Right) {
        state.SkipWithError(verdict->second.message.c_str());
        return;
    }

    std::vector<Search> searches;
    double span = 0;  // the mean over the windows, as the calls take them in turn
    double matches = 0;
    for (const Window &window : windows) {
        searches.push_back(window.search);
        span += static_cast<double>(window.span) / static_cast<double>(windows.size());
        matches += static_cast<double>(window.matches) / static_cast<double>(windows.size());
    }
    TimedWork work = contestant.call;
    if (Counts(workload.mode) && !IsLoadFloor(contestant)) {
        work = workload.mode == Mode::CountOverlapping ? &CountOverlappingWork : &CountWork;
    }
    const uint64_t cycles = TimedLoop(state, work, contestant, searches);
    const auto calls = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * span));
    state.counters["cycles_per_call"] = static_cast<double>(cycles) / calls;
    state.counters["cycles_per_byte"] = static_cast<double>(cycles) / calls / (span < 1 ? 1 : span);
    state.counters["span_bytes"] = span;
    state.counters["text_bytes"] = static_cast<double>(windows.front().given.length);
    state.counters["windows"] = static_cast<double>(windows.size());
    if (Counts(workload.mode)) {
        state.counters["matches"] = matches;
    }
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
            if (workloads[w].headToHead && !InHeadToHead(contestant)) {
                continue;
            }
            const std::string name = workloads[w].name + "/" + std::string(contestant.name);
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

// The processor's family and model (CPUID leaf 1), as the system names them.
std::string ProcessorFamily() {
    const uint32_t eax = Cpuid(1).eax;
    const uint32_t base = (eax >> 8) & 0xF;
    const uint32_t family = base == 0xF ? base + ((eax >> 20) & 0xFF) : base;
    const uint32_t model =
        ((eax >> 4) & 0xF) | (base == 0x6 || base == 0xF ? ((eax >> 12) & 0xF0) : 0);
    return "family " + std::to_string(family) + ", model " + std::to_string(model);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::AddCustomContext("processor", ProcessorBrand());
    benchmark::AddCustomContext("processor_family", ProcessorFamily());
    benchmark::AddCustomContext("cycles", "time-stamp counter, CPUID-serialised, whole timed loop");
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    benchmark::AddCustomContext("glibc_tunables", tunables != nullptr ? tunables : "");
    benchmark::AddCustomContext("libc_variants", LibcVariants());
    RegisterAll();
    std::string missing;
    for (const std::string &name : MissingRealTexts()) {
        missing.append(missing.empty() ? "" : " ").append(name);
    }
    benchmark::AddCustomContext("missing_real_texts", missing);
    for (const PatternRole &role : kPatternRoles) {
        benchmark::AddCustomContext("role:" + std::string(role.id), std::string(role.why));
    }
    for (const auto &[name, pattern] : RealPatternsUsed()) {
        benchmark::AddCustomContext("pattern:" + name, pattern);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (wrongAnswers != 0) {
        std::fprintf(stderr, "%d wrong answer(s): those contestants were not timed\n",
                     wrongAnswers);
        return 1;
    }
    return 0;
}
