#ifndef BENCHMARKS_CONTESTANTS_H
#define BENCHMARKS_CONTESTANTS_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "search_args.h"

// One row of the table of contestants: how to call it, what its contract answers, and what it
// needs of the memory around the texts. The benchmark loops over the table; a new contestant is
// one new row.
struct Contestant {
    const char *name = nullptr;
    // Calls it once on a search. The result is in the contestant's own convention: a 1-based
    // position with 0 for none, a 0-based offset with -1 for none, and so on.
    int64_t (*call)(const SearchArgs &) = nullptr;
    // The result its contract gives for the search, from the model's answer (kNoMatch or the
    // 0-based offset of the first occurrence).
    int64_t (*expected)(const SearchArgs &, int64_t model) = nullptr;
    // Runs the timed loop of state with call inlined into it; returns the time-stamp-counter
    // cycles of the whole loop.
    uint64_t (*timedLoop)(benchmark::State &, const SearchArgs &) = nullptr;
    // Ends its scan on the copy of the pattern laid after the text (no end test of its own).
    bool needsPatternCopy = false;
    // How many bytes it may read past the NUL of the text, or of the pattern's copy for those
    // that end on it.
    std::size_t bytesPastNul = 0;
    // The pattern lengths its contract takes (any, unless given); other workloads are skipped.
    std::size_t minPattern = 1;
    std::size_t maxPattern = std::numeric_limits<std::size_t>::max();
    // In searchbed's timings it is given the eight-byte form of the pattern (BM, BMRavDB).
    bool takesEightByteForm = false;
    // Why a pattern length outside its range is refused, for the skip message.
    const char *patternRule = "";
};

// The whole table: the library's routines, the earlier InstrQV, the peers and the load floor.
const std::vector<Contestant> &Contestants();

// The largest bytesPastNul of the table: the slack every haystack gets.
std::size_t LargestSlack();

#endif
