#ifndef SEARCHCHECK_SPEED_H
#define SEARCHCHECK_SPEED_H

// The speed phase: searchbed's cycle measurement (MeasureCycles) of the routine beside InstrQV,
// the library's MemRarePair, the C library's strstr and memmem and std::string_view::find, on
// searchbed's three timed cases on Mainstr and on the real texts of the comparison benchmark that
// are installed (in quick mode, a window of each). Runs in a child process like every other call
// of the routine.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "call/subject.h"
#include "options.h"
#include "phases/case_call.h"
#include "phases/speed_figures.h"
#include "progress.h"

struct SpeedRow {
    std::string name;
    std::size_t bytes = 0;  // bytes a search must look at: up to the match's end, or the source
    // Per contender, its SpeedFigures (speed_figures.h): the least of its rounds as measured (none:
    // not timed or wrong), the median of its rounds each set against the others' in its round,
    // and the mean of their middle half, the figure shown.
    std::vector<std::optional<uint32_t>> cycles;
    std::vector<std::optional<uint32_t>> median;
    std::vector<std::optional<uint32_t>> middle;
    // Rounds measured on this text: SpeedOutcome::repeats, or fewer where they would have outlasted
    // half the text's time-out (a routine near the slow budget, a very busy machine); 0: none.
    std::size_t rounds = 0;
    std::vector<bool> right;  // per contender: its result was right
    std::vector<bool> broke;  // per contender: the checked call broke something (yours only)
    // Per contender: its checking call went over the text's budget (SlowBudgetCycles) or did not
    // end in the text's time-out; right or not, it was not timed further.
    std::vector<bool> slow;
    // The routine under test's figure against the other contenders' (SpreadAgainstOthers): none
    // where it was not timed.
    std::optional<RelativeSpread> yours_relative;
};

// A call slower than this many cycles per byte looked at (and a fixed allowance, for short texts)
// is not timed further: its measurements would take minutes, and slow is not wrong.
inline constexpr uint64_t kSlowCyclesPerByte = 64;
inline constexpr uint64_t kSlowFixedCycles = 1'000'000;
inline uint64_t SlowBudgetCycles(std::size_t bytes) {
    return kSlowCyclesPerByte * bytes + kSlowFixedCycles;
}

// A real text is timed on its first this many bytes; in quick mode on a window of kQuickWindow
// bytes from the middle of those.
inline constexpr std::size_t kRealTextTimed = 4u << 20;
inline constexpr std::size_t kQuickWindow = 64u << 10;

struct SpeedOutcome {
    std::vector<std::string> contenders;  // the routine under test first
    std::vector<SpeedRow> rows;
    std::vector<std::string> missing_texts;  // real texts not installed: their paths
    std::size_t repeats = 0;                 // rounds of measurements per contender and text
    std::size_t real_text_window = 0;        // quick mode: kQuickWindow; 0: real texts whole
    std::vector<Failure> failures;           // the routine under test on the timed cases
};

SpeedOutcome RunSpeed(const Subject &subject, const Options &options, Progress *progress);

#endif
