#ifndef BENCHMARKS_TIMED_LOOP_H
#define BENCHMARKS_TIMED_LOOP_H

#include <benchmark/benchmark.h>

#include "cpu.h"
#include "search_args.h"

// The timed loop of one contestant, with its call inlined: the time-stamp counter is read around
// the whole loop, each reading after a serialising CPUID, so that no work of the loop moves out
// of the span. Every pass hands the arguments anew through DoNotOptimize, so the compiler can
// neither hoist a call out of the loop nor fold it against known texts, and keeps every result.
// Nothing is subtracted: the two CPUIDs are spread over all the loop's passes, and the loop's
// own work per pass (its counter, the copy of the arguments) is the same for every contestant.
template <int64_t (*Call)(const SearchArgs &)>
uint64_t TimedLoop(benchmark::State &state, const SearchArgs &args) {
    SerialiseExecution();
    const uint64_t begin = ReadTimeStampCounter();
    for (auto _ : state) {
        SearchArgs fresh = args;
        benchmark::DoNotOptimize(fresh);
        int64_t result = Call(fresh);
        benchmark::DoNotOptimize(result);
    }
    SerialiseExecution();
    return ReadTimeStampCounter() - begin;
}

#endif
