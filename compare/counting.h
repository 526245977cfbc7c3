#ifndef COMPARE_COUNTING_H
#define COMPARE_COUNTING_H

#include <chrono>
#include <cstdint>
#include <vector>

#include "contestants.h"

// Where a count searches again after a match: from the byte after its end (matches do not
// overlap), or from the byte after its start (every overlapping match).
enum class Restart : uint8_t { AfterEnd, AfterStart };

// Counts every match of the search as a user of the contestant would: after each match it is
// called again on the rest of the text, from where `restart` says. The offsets found go to
// `found` where it is given.
int64_t CountMatches(const Contestant &contestant, const routines::Search &search,
                     std::vector<int64_t> *found = nullptr, Restart restart = Restart::AfterEnd);

// The same, giving up (and answering kGaveUp) once the clock passes the deadline: a routine whose
// every call measures the whole rest of the text (InString) takes a time that grows with the
// square of the text in a count.
inline constexpr int64_t kGaveUp = -1;
int64_t CountMatchesBefore(const Contestant &contestant, const routines::Search &search,
                           std::vector<int64_t> *found,
                           std::chrono::steady_clock::time_point deadline, Restart restart);

// The offsets the contestant's contract gives in that count, from the model's: every match the
// count's restart reaches, in order, each passed through the contestant's result form, which may
// end the count early (InString answers -1 once the rest is not longer than the pattern).
std::vector<int64_t> ContractCount(const Contestant &contestant, const routines::Search &search,
                                   const std::vector<int64_t> &modelMatches, Restart restart);

// Every match of the model that the count's restart reaches, in order.
std::vector<int64_t> ModelMatches(const routines::Search &search, Restart restart);

#endif
