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

template <TimedRoutine Routine, std::size_t... Case>
constexpr std::array<const char *, sizeof...(Case)> LinesOf(std::index_sequence<Case...>) {
    return {kLineText<Routine, Case>.data()...};
}

}  // namespace timing_line_detail

// The lines of routine's timings, one per case of kMainstrCases.
template <TimedRoutine Routine>
inline constexpr std::array<const char *, kMainstrCases.size()> kMainstrLines =
    timing_line_detail::LinesOf<Routine>(std::make_index_sequence<kMainstrCases.size()>{});

// The timing of kMainstrCases[i] in a group of one timing per case: the last one stores the
// group's average in *average. (Each Timing is built in place: a constant expression may not
// change the alternative a TimedCall holds.)
template <typename Fixed>
constexpr Timing GroupTiming(std::size_t i, const Fixed &call, const char *line,
                             uint32_t *average) {
    const bool last = i + 1 == kMainstrCases.size();
    return {call, kShortLoop, line, last ? TimingEnd::GroupAverage : TimingEnd::None,
            last ? average : nullptr};
}

// Timing number `slot` of MainstrTimings.
constexpr Timing MainstrTiming(std::size_t slot, CorpusTextOf text_of,
                               routines::InstrQVFunction instrqv) {
    constexpr std::size_t kCases = kMainstrCases.size();
    const char *main = text_of(CorpusLabel::Mainstr);
    if (slot < kCases) {
        const MainstrCase &timed = kMainstrCases[slot];
        return GroupTiming(slot,
                           Call(BMRavDB, main, text_of(timed.eightByteForm), kTimedPatternLength),
                           kMainstrLines<TimedRoutine::BMRavDB>[slot], &AvgBMRavDB);
    }
    if (slot < 2 * kCases) {
        const std::size_t i = slot - kCases;
        return GroupTiming(i, Call(InString, 1, main, text_of(kMainstrCases[i].pattern)),
                           kMainstrLines<TimedRoutine::InString>[i], &AvgInString);
    }
    const std::size_t i = (slot - 2 * kCases) / kInstrQVRepeats;
    const bool last_of_run = (slot - 2 * kCases) % kInstrQVRepeats == kInstrQVRepeats - 1;
    return {Call(instrqv, 1, main, text_of(kMainstrCases[i].pattern), 0), kInstrQVLoop,
            kMainstrLines<TimedRoutine::InstrQV>[i],
            last_of_run ? TimingEnd::BlankLine : TimingEnd::None, nullptr};
}

template <std::size_t... Slot>
constexpr std::array<Timing, sizeof...(Slot)> MainstrTimingsAt(std::index_sequence<Slot...>,
                                                               CorpusTextOf text_of,
                                                               routines::InstrQVFunction instrqv) {
    return {{MainstrTiming(Slot, text_of, instrqv)...}};
}

// The 15 timings on the texts of one corpus (text_of gives a text's address in it), with
// instrqv as the InstrQV routine timed. Stores AvgBMRavDB and AvgInString; leaves the sum and
// count of the nine InstrQV timings.
constexpr std::array<Timing, kMainstrTimingCount> MainstrTimings(
    CorpusTextOf text_of, routines::InstrQVFunction instrqv) {
    return MainstrTimingsAt(std::make_index_sequence<kMainstrTimingCount>{}, text_of, instrqv);
}

#endif
