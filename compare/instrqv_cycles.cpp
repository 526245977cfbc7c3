// instrqv_cycles: time-stamp-counter cycles per call of InstrQV and of searchbench's earlier
// InstrQV on searchbed's three timed cases (Mainstr with TestSubE, TestSubD, TestSubX), measured
// in one run, and their cycles per 16-byte block on 64 KiB of English text without a match,
// beside the load floor of the comparison benchmark (load_floor.h), which does only InstrQV's two
// loads per block.
//
// Every result is checked against the expected one before anything is timed. One span is a
// timing's calls between two reads of the serialised counter (CPUID before RDTSC); the spans of
// all timings are interleaved, one of each per round, so that a change of clock or load on the
// machine falls on all of them alike; each figure is the median of its kRounds spans, with the
// lowest and highest beside it. Nothing is subtracted. Run it on an idle machine, pinned to one
// core (taskset -c N); the figures hold for that machine only.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "InstrQVEarlier.h"
#include "TestCorpus.h"
#include "cpu.h"
#include "load_floor.h"
#include "searchlib.h"

namespace {

using SearchFunction = uint32_t (*)(int32_t, const char *, const char *, int32_t);

constexpr int kRounds = 61;

// 64 KiB of Mainstr's unit repeated (it holds neither "X" nor "wings"), starting 7 bytes past a
// 16-byte boundary like Mainstr, with its NUL and the 16 bytes the searches may read past it.
constexpr std::size_t kLongLength = 64 * 1024;
constexpr std::size_t kLongOffset = 7;

// The load floor of the comparison benchmark (load_floor.h) over the long text, in the signature
// of the searches; returns the number of blocks read.
uint32_t LongTextLoadFloor(int32_t, const char *text, const char *, int32_t) {
    return static_cast<uint32_t>(LoadFloor(text, kLongLength));
}

struct Timing {
    const char *routine;
    SearchFunction search;
    const char *source;
    const char *pattern;
    uint32_t expected;
    int calls;                  // per span
    std::vector<double> spans;  // cycles per call
};

// The address goes through a volatile, so that no call is folded, hoisted or merged.
SearchFunction volatile g_search;
uint32_t volatile g_sink;

double Span(const Timing &timing) {
    g_search = timing.search;
    uint32_t sum = 0;
    SerialiseExecution();
    const uint64_t begin = ReadTimeStampCounter();
    for (int call = 0; call < timing.calls; ++call) {
        sum += g_search(1, timing.source, timing.pattern, 0);
    }
    SerialiseExecution();
    const uint64_t end = ReadTimeStampCounter();
    g_sink = sum;
    return static_cast<double>(end - begin) / timing.calls;
}

struct Figure {
    double median, low, high;
};

Figure FigureOf(std::vector<double> spans, double divisor) {
    std::sort(spans.begin(), spans.end());
    return {spans[spans.size() / 2] / divisor, spans.front() / divisor, spans.back() / divisor};
}

void Measure(std::vector<Timing> &timings) {
    for (Timing &timing : timings) {
        const uint32_t got = timing.search(1, timing.source, timing.pattern, 0);
        if (got != timing.expected) {
            std::printf("%s with \"%s\" gives %u, expected %u: nothing timed\n", timing.routine,
                        timing.pattern, got, timing.expected);
            std::exit(1);
        }
        Span(timing);  // warm-up
    }
    for (int round = 0; round < kRounds; ++round) {
        for (Timing &timing : timings) {
            timing.spans.push_back(Span(timing));
        }
    }
}

}  // namespace

int main() {
    using enum CorpusLabel;
    const struct {
        CorpusLabel pattern;
        uint32_t position;
    } cases[] = {{TestSubE, 2421}, {TestSubD, 2489}, {TestSubX, 2487}};

    auto *storage = static_cast<char *>(
        ::operator new (kLongOffset + kLongLength + 1 + 16, std::align_val_t{16}));
    char *long_text = storage + kLongOffset;
    const std::string_view unit = corpus_detail::kMainUnit;
    for (std::size_t i = 0; i < kLongLength; ++i) {
        long_text[i] = unit[i % unit.size()];
    }
    std::fill(long_text + kLongLength, long_text + kLongLength + 17, '\0');

    // Mainstr first (rows 0 to 5), then the long text (rows 6 to 11), then the floor (row 12).
    std::vector<Timing> timings;
    for (const bool long_source : {false, true}) {
        for (const auto &c : cases) {
            const char *source = long_source ? long_text : CorpusText(Mainstr);
            const uint32_t expected = long_source ? 0 : c.position;
            const int calls = long_source ? 200 : 20000;
            timings.push_back(
                {"InstrQV", &InstrQV, source, CorpusText(c.pattern), expected, calls, {}});
            timings.push_back({"InstrQVEarlier",
                               &InstrQVEarlier,
                               source,
                               CorpusText(c.pattern),
                               expected,
                               calls,
                               {}});
        }
    }
    const auto floor_blocks = static_cast<uint32_t>(LoadFloorBlocks(long_text, kLongLength));
    timings.push_back({"load floor", &LongTextLoadFloor, long_text, "", floor_blocks, 200, {}});
    Measure(timings);

    std::printf("InstrQV and the earlier InstrQV: median of %d spans (lowest-highest)\n\n",
                kRounds);
    std::printf("Mainstr, cycles per call:\n");
    double sums[2] = {};
    for (std::size_t c = 0; c < 3; ++c) {
        const Figure qv = FigureOf(timings[2 * c].spans, 1);
        const Figure earlier = FigureOf(timings[2 * c + 1].spans, 1);
        sums[0] += qv.median;
        sums[1] += earlier.median;
        std::printf(
            "  %-14s InstrQV %7.1f (%.1f-%.1f)  InstrQVEarlier %7.1f (%.1f-%.1f)"
            "  earlier/InstrQV %.3f\n",
            timings[2 * c].pattern, qv.median, qv.low, qv.high, earlier.median, earlier.low,
            earlier.high, earlier.median / qv.median);
    }
    std::printf(
        "  %-14s InstrQV %7.1f              InstrQVEarlier %7.1f"
        "              earlier/InstrQV %.3f\n",
        "mean", sums[0] / 3, sums[1] / 3, sums[1] / sums[0]);

    const double blocks = static_cast<double>(kLongLength) / 16;
    const Figure floor = FigureOf(timings[12].spans, blocks);
    std::printf("\n64 KiB of Mainstr's unit, no match, cycles per 16-byte block:\n");
    std::printf("  load floor %.3f (%.3f-%.3f)\n", floor.median, floor.low, floor.high);
    for (std::size_t row = 6; row < 12; ++row) {
        const Figure figure = FigureOf(timings[row].spans, blocks);
        std::printf("  %-14s %-14s %.3f (%.3f-%.3f)  %.2f x floor\n", timings[row].routine,
                    timings[row].pattern, figure.median, figure.low, figure.high,
                    figure.median / floor.median);
    }
    ::operator delete (storage, std::align_val_t{16});
    return 0;
}
