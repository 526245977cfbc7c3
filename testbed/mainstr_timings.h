#ifndef TESTBED_MAINSTR_TIMINGS_H
#define TESTBED_MAINSTR_TIMINGS_H

// The timings that both programs run on Mainstr: BMRavDB with the eight-byte patterns, InString,
// then nine of InstrQV, three per pattern, each run of three followed by an empty line.
// searchbed runs its BM group first; searchbench times its earlier InstrQV in the InstrQV rows.
// The patterns are those of kMainstrCases, in its order; each timing's line names its pattern
// by the pattern's corpus name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "console.h"
#include "conventions.h"
#include "corpus_layout.h"
#include "mainstr_cases.h"
#include "run_values.h"
#include "searchlib.h"
#include "timing_table.h"

inline constexpr int32_t kShortLoop = 10000;       // N of the BM, BMRavDB and InString timings
inline constexpr int32_t kInstrQVLoop = 200000;    // N of the InstrQV timings
inline constexpr int32_t kTimedPatternLength = 8;  // of the eight-byte forms
inline constexpr std::size_t kInstrQVRepeats = 3;  // InstrQV timings per pattern

using CorpusTextOf = const char *(*)(CorpusLabel);

inline constexpr std::size_t kMainstrTimingCount = (2 + kInstrQVRepeats) * kMainstrCases.size();

// The routine a timing line is written for. BM and BMRavDB are given the eight-byte forms.
enum class TimedRoutine : uint8_t { BM, BMRavDB, InString, InstrQV };

namespace timing_line_detail {

struct LineParts {
    std::string_view head;  // up to the pattern's argument
    bool with_length;       // the pattern's length follows its address, as "(SIZEOF name)-1"
    std::string_view tail;
};

constexpr LineParts PartsOf(TimedRoutine routine) {
    switch (routine) {
        case TimedRoutine::BM: return {"\tBM, 0, addr Mainstr, sMain, ", true, "\r\n"};
        case TimedRoutine::BMRavDB: return {"\tBMRavDB, addr Mainstr, ", true, "\r\n"};
        case TimedRoutine::InString: return {"\tInString, 1, addr Mainstr, ", false, "\r\n"};
        case TimedRoutine::InstrQV: return {"\tInstrQV, 1, addr Mainstr, ", false, ", 0\r\n"};
    }
    return {};
}

// Writes the line of routine on the pattern called name to out, when out is not null; returns
// its length.
constexpr std::size_t ComposeLine(TimedRoutine routine, std::string_view name, char *out) {
    std::size_t length = 0;
    const auto put = [&](std::string_view piece) {
        for (const char c : piece) {
            if (out != nullptr) {
                out[length] = c;
            }
            ++length;
        }
    };
    const LineParts parts = PartsOf(routine);
    put(parts.head);
    put("addr ");
    put(name);
    if (parts.with_length) {
        put(", (SIZEOF ");
        put(name);
        put(")-1");
    }
    put(parts.tail);
    return length;
}

constexpr CorpusLabel TimedPattern(TimedRoutine routine, const MainstrCase &timed) {
    const bool eight_byte = routine == TimedRoutine::BM || routine == TimedRoutine::BMRavDB;
    return eight_byte ? timed.eightByteForm : timed.pattern;
}

// The line of routine on kMainstrCases[Case], stored as a "..."_text literal is: its NUL and
// kTextReadSlack zero bytes after it.
template <TimedRoutine Routine, std::size_t Case>
inline constexpr auto kLineText = [] {
    constexpr std::string_view name =
        kCorpusTexts[static_cast<std::size_t>(TimedPattern(Routine, kMainstrCases[Case]))].name;
    std::array<char, ComposeLine(Routine, name, nullptr) + 1 + kTextReadSlack> text{};
    ComposeLine(Routine, name, text.data());
    return text;
}();

}  // namespace timing_line_detail

// The lines of routine's timings, one per case of kMainstrCases.
template <TimedRoutine Routine>
inline constexpr std::array<const char *, kMainstrCases.size()> kMainstrLines = [
]<std::size_t... Case>(std::index_sequence<Case...>) {
    return std::array<const char *, sizeof...(Case)>{
        timing_line_detail::kLineText<Routine, Case>.data()...};
}
(std::make_index_sequence<kMainstrCases.size()>{});

// The timing of kMainstrCases[i] in a group of one timing per case: the last one stores the
// group's average in *average.
constexpr Timing GroupTiming(std::size_t i, const TimedCall &call, const char *line,
                             uint32_t *average) {
    const bool last = i + 1 == kMainstrCases.size();
    return {call, kShortLoop, line, last ? TimingEnd::GroupAverage : TimingEnd::None,
            last ? average : nullptr};
}

// The 15 timings on the texts of one corpus (text_of gives a text's address in it), with
// instrqv as the InstrQV routine timed. Stores AvgBMRavDB and AvgInString; leaves the sum and
// count of the nine InstrQV timings.
constexpr std::array<Timing, kMainstrTimingCount> MainstrTimings(
    CorpusTextOf text_of, routines::InstrQVFunction instrqv) {
    const char *main = text_of(CorpusLabel::Mainstr);
    std::array<Timing, kMainstrTimingCount> timings{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kMainstrCases.size(); ++i) {
        timings[at++] = GroupTiming(
            i, Call(BMRavDB, main, text_of(kMainstrCases[i].eightByteForm), kTimedPatternLength),
            kMainstrLines<TimedRoutine::BMRavDB>[i], &AvgBMRavDB);
    }
    for (std::size_t i = 0; i < kMainstrCases.size(); ++i) {
        timings[at++] = GroupTiming(i, Call(InString, 1, main, text_of(kMainstrCases[i].pattern)),
                                    kMainstrLines<TimedRoutine::InString>[i], &AvgInString);
    }
    for (std::size_t i = 0; i < kMainstrCases.size(); ++i) {
        for (std::size_t repeat = 1; repeat <= kInstrQVRepeats; ++repeat) {
            timings[at++] = {Call(instrqv, 1, main, text_of(kMainstrCases[i].pattern), 0),
                             kInstrQVLoop, kMainstrLines<TimedRoutine::InstrQV>[i],
                             repeat == kInstrQVRepeats ? TimingEnd::BlankLine : TimingEnd::None,
                             nullptr};
        }
    }
    return timings;
}

#endif
