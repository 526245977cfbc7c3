#ifndef SEARCHCHECK_DIMENSION_CASES_H
#define SEARCHCHECK_DIMENSION_CASES_H

// Correctness cases generated along the dimensions where hand-written searches break, rather
// than at picked lengths: every pattern length, every byte of the pattern, source lengths from
// 0 to 1 MiB. (The long sources, to 16 MiB, are in long_cases.h.)

#include <cstdint>

#include "phases/case_sets.h"

// Every pattern length 0 to 300, and sampled lengths to 4096: for each, a near miss at each byte
// position of the pattern (every one to length 64, sampled beyond), then a true match. The
// filler around them holds no byte of the pattern.
CaseSet PatternLengthCases(bool quick);

// At source lengths from 0 to 1 MiB (every power of two and its neighbours, and lengths spread
// between): the empty pattern, and a pattern that starts with the whole source and is longer by
// one byte and by many.
CaseSet SourceLengthCases();

// count random cases from seed: source lengths log-uniform to 1 MiB, pattern lengths log-uniform
// to 4 KiB, the pattern cut from the source and, mostly, changed at one random position (a near
// miss), over alphabets from two letters to the whole byte range (NUL too when with_nul).
CaseSet CutPatternCases(uint64_t seed, std::size_t count, bool with_nul);

#endif
