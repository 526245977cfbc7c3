#ifndef SEARCHCHECK_CASE_SETS_H
#define SEARCHCHECK_CASE_SETS_H

// The correctness inputs, as numbered sets: case i of a set is computed from i alone, so that the
// child that runs a set and the checker that reports on it agree on every input without passing
// texts between them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "search.h"

struct TextCase {
    std::string source;
    std::string pattern;
    // Where the source starts modulo 64; -1 lets the placement choose (it varies it by case).
    int alignment = -1;
    int pattern_alignment = -1;
    // Where each text starts in a page (0 to 4095); -1 lets the placement choose (placement.h).
    int page_offset = -1;
    int pattern_page_offset = -1;
};

struct CaseSet {
    std::string name;
    std::size_t count = 0;
    std::function<TextCase(std::size_t)> at;
    double timeout_seconds = 0;  // a call's time-out for this set; 0: the phase's own
};

// The case as a search of its texts where they are (for the model; not laid out for a call).
inline routines::Search SearchOf(const TextCase &c) {
    return {c.source.data(), c.source.size(), c.pattern.data(), c.pattern.size()};
}

// The next number of the sets' random sequences (SplitMix64): state advances by one step.
uint64_t SplitMix(uint64_t &state);

// A length from 0 to most, spread log-uniformly: its number of bits (0 to that of most) uniform,
// then its value uniform among the lengths of that many bits. Integers only: a floating-point
// operation would leave its exception flags in MXCSR, which the checked call compares.
std::size_t LogUniform(uint64_t &state, std::size_t most);

// searchbed's 43 correctness cases, on its corpus.
CaseSet SearchbedCases();

// Every source of 0 to max_source letters and every pattern of 0 to max_pattern letters of
// alphabet, shorter ones first.
CaseSet ExhaustiveCases(const std::string &alphabet, std::size_t max_source,
                        std::size_t max_pattern);

// The inputs where fast searches go wrong. with_nul adds inputs holding NUL bytes, for routines
// that take the texts' lengths.
CaseSet PitfallCases(bool with_nul);

// count random cases from seed: small alphabets so that matches and near-misses are frequent,
// planted matches at every place, now and then the whole byte range (NUL too when with_nul).
CaseSet RandomCases(uint64_t seed, std::size_t count, bool with_nul);

#endif
