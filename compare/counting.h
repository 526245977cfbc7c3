#ifndef COMPARE_COUNTING_H
#define COMPARE_COUNTING_H

#include <cstdint>
#include <vector>

#include "contestants.h"

// Counts every match of the search as a user of the contestant would: after each match it is
// called again on the rest of the text, from the byte after the match's end (matches do not
// overlap). The offsets found go to `found` where it is given.
int64_t CountMatches(const Contestant &contestant, const routines::Search &search,
                     std::vector<int64_t> *found = nullptr);

// The offsets the contestant's contract gives in that count, from the model's: every
// non-overlapping match in order, each passed through the contestant's result form, which may
// end the count early (InString answers -1 once the rest is not longer than the pattern).
std::vector<int64_t> ContractCount(const Contestant &contestant, const routines::Search &search,
                                   const std::vector<int64_t> &modelMatches);

// Every non-overlapping match of the model, in order.
std::vector<int64_t> ModelMatches(const routines::Search &search);

#endif
