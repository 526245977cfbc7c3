#ifndef COMPARE_COUNTING_H
#define COMPARE_COUNTING_H

#include <chrono>
#include <cstdint>
#include <vector>

#include "contestants.h"

// Counts every match of the search as a user of the contestant would: after each match it is
// called again on the rest of the text, from the byte after the match's end (matches do not
// overlap). The offsets found go to `found` where it is given.
int64_t CountMatches(const Contestant &contestant, const routines::Search &search,
                     std::vector<int64_t> *found = nullptr);

// The same, giving up (and answering kGaveUp) once the clock passes the deadline: a routine whose
// every call measures the whole rest of the text (InString) takes a time that grows with the
// square of the text in a count.
inline constexpr int64_t kGaveUp = -1;
int64_t CountMatchesBefore(const Contestant &contestant, const routines::Search &search,
                           std::vector<int64_t> *found,
                           std::chrono::steady_clock::time_point deadline);

// The offsets the contestant's contract gives in that count, from the model's: every
// non-overlapping match in order, each passed through the contestant's result form, which may
// end the count early (InString answers -1 once the rest is not longer than the pattern).
std::vector<int64_t> ContractCount(const Contestant &contestant, const routines::Search &search,
                                   const std::vector<int64_t> &modelMatches);

// Every non-overlapping match of the model, in order.
std::vector<int64_t> ModelMatches(const routines::Search &search);

#endif
