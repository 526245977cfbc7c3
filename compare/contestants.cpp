#include "contestants.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "InstrQVEarlier.h"
#include "load_floor.h"
#include "searchlib.h"
#include "timed_loop.h"

namespace {

// A row for the call Call: the rest of the row as given, with the call and its timed loop filled
// in from Call, so that the loop has the call inlined.
template <int64_t (*Call)(const SearchArgs &)>
Contestant Row(Contestant row) {
    row.call = Call;
    row.timedLoop = &TimedLoop<Call>;
    return row;
}

// What the contracts answer, from the model's answer.
// 1-based position, 0 for none (InstrQV, InstrRef).
int64_t ExpectPosition(const SearchArgs &, int64_t model) {
    return model == kNoMatch ? 0 : model + 1;
}
// 0-based offset, -1 for none (BM, and every peer as the benchmark calls it).
int64_t ExpectOffset(const SearchArgs &, int64_t model) {
    return model;
}

constexpr std::size_t kInt32Max = std::numeric_limits<int32_t>::max();

// The library's routines, each under its own contract.

int64_t CallInstrQV(const SearchArgs &a) {
    return InstrQV(1, a.text, a.pattern, 0);
}

// searchbench's earlier InstrQV: the same contract and call.
int64_t CallInstrQVEarlier(const SearchArgs &a) {
    return InstrQVEarlier(1, a.text, a.pattern, 0);
}

int64_t CallInstrRef(const SearchArgs &a) {
    return InstrRef(1, a.text, a.pattern, 0).position;
}

int64_t CallBM(const SearchArgs &a) {
    return BM(0, a.text, static_cast<int32_t>(a.length), a.pattern,
              static_cast<int32_t>(a.patternLength));
}

// The pattern argument is the copy after the text, which ends the scan.
int64_t CallBMRavDB(const SearchArgs &a) {
    return BMRavDB(a.text, a.pattern, static_cast<int32_t>(a.patternLength));
}

// A match at offset 0 gives 0, as no match does.
int64_t ExpectBMRavDB(const SearchArgs &, int64_t model) {
    return model == kNoMatch ? 0 : model;
}

int64_t CallInString(const SearchArgs &a) {
    return InString(1, a.text, a.pattern);
}

// -1 when the pattern is not shorter than the text, even where it equals it.
int64_t ExpectInString(const SearchArgs &a, int64_t model) {
    return a.patternLength >= a.length ? -1 : ExpectPosition(a, model);
}

int64_t OffsetOrNone(const char *found, const char *text) {
    return found == nullptr ? kNoMatch : found - text;
}

// The pattern argument is the copy after the text, which ends the scan.
int64_t CallInStringR(const SearchArgs &a) {
    return OffsetOrNone(InStringR(a.text, a.pattern), a.text);
}

// The searches people use instead, as they would call them: the C library's on the texts, the
// C++ library's on the lengths. The std::search searchers are built in every call, as BM and
// BMRavDB build their tables in every call.

int64_t CallStrstr(const SearchArgs &a) {
    return OffsetOrNone(std::strstr(a.text, a.pattern), a.text);
}

int64_t CallMemmem(const SearchArgs &a) {
    return OffsetOrNone(
        static_cast<const char *>(memmem(a.text, a.length, a.pattern, a.patternLength)), a.text);
}

int64_t CallStringViewFind(const SearchArgs &a) {
    const std::size_t found =
        std::string_view(a.text, a.length).find(std::string_view(a.pattern, a.patternLength));
    return found == std::string_view::npos ? kNoMatch : static_cast<int64_t>(found);
}

template <typename Searcher>
int64_t SearchWith(const SearchArgs &a) {
    const char *end = a.text + a.length;
    const char *found = std::search(a.text, end, Searcher(a.pattern, a.pattern + a.patternLength));
    return found == end ? kNoMatch : found - a.text;
}

int64_t CallBoyerMoore(const SearchArgs &a) {
    return SearchWith<std::boyer_moore_searcher<const char *>>(a);
}

int64_t CallBoyerMooreHorspool(const SearchArgs &a) {
    return SearchWith<std::boyer_moore_horspool_searcher<const char *>>(a);
}

// The load floor reads the text as InstrQV does and finds nothing: it answers with the number
// of blocks it read.
int64_t CallLoadFloor(const SearchArgs &a) {
    return LoadFloor(a.text, a.length);
}

int64_t ExpectLoadFloor(const SearchArgs &a, int64_t) {
    return LoadFloorBlocks(a.text, a.length);
}

std::vector<Contestant> BuildTable() {
    return {
        Row<&CallInstrQV>({.name = "InstrQV", .expected = &ExpectPosition, .bytesPastNul = 16}),
        Row<&CallInstrQVEarlier>(
            {.name = "InstrQVEarlier", .expected = &ExpectPosition, .bytesPastNul = 16}),
        Row<&CallInstrRef>({.name = "InstrRef", .expected = &ExpectPosition, .bytesPastNul = 3}),
        Row<&CallBM>({.name = "BM",
                      .expected = &ExpectOffset,
                      .minPattern = 2,
                      .maxPattern = kInt32Max,
                      .takesEightByteForm = true,
                      .patternRule = "BM takes patterns of 2 bytes or more"}),
        Row<&CallBMRavDB>({.name = "BMRavDB",
                           .expected = &ExpectBMRavDB,
                           .needsPatternCopy = true,
                           .bytesPastNul = 0,
                           .minPattern = 8,
                           .maxPattern = 254,
                           .takesEightByteForm = true,
                           .patternRule = "BMRavDB takes patterns of 8 to 254 bytes"}),
        Row<&CallInString>({.name = "InString", .expected = &ExpectInString, .bytesPastNul = 3}),
        Row<&CallInStringR>({.name = "InStringR",
                             .expected = &ExpectOffset,
                             .needsPatternCopy = true,
                             .bytesPastNul = 2}),
        Row<&CallStrstr>({.name = "strstr", .expected = &ExpectOffset}),
        Row<&CallMemmem>({.name = "memmem", .expected = &ExpectOffset}),
        Row<&CallStringViewFind>({.name = "string_view::find", .expected = &ExpectOffset}),
        Row<&CallBoyerMoore>({.name = "std::boyer_moore_searcher", .expected = &ExpectOffset}),
        Row<&CallBoyerMooreHorspool>(
            {.name = "std::boyer_moore_horspool_searcher", .expected = &ExpectOffset}),
        Row<&CallLoadFloor>(
            {.name = "load_floor", .expected = &ExpectLoadFloor, .bytesPastNul = 16}),
    };
}

}  // namespace

const std::vector<Contestant> &Contestants() {
    static const std::vector<Contestant> table = BuildTable();
    return table;
}

std::size_t LargestSlack() {
    std::size_t slack = 0;
    for (const Contestant &c : Contestants()) {
        slack = std::max(slack, c.bytesPastNul);
    }
    return slack;
}
