#ifndef COMPARE_HEAD_TO_HEAD_H
#define COMPARE_HEAD_TO_HEAD_H

#include <vector>

#include "contestants.h"
#include "workloads.h"

// The head-to-head workloads: the kinds of input where a search of the library meets the fastest
// search of the C library, the C++ library, Rust's memchr and Hyperscan on their own ground. Only
// the head-to-head contestants run on them (the routines of other conventions add nothing there
// and would double the run):
//   lines/      each line of a real text searched in its own call (many short calls)
//   needles/    needles of 1 to 4096 bytes cut from a whole real text, with a late first match
//   counts/     every overlapping match: a match at every byte, a text's commonest byte and pair
//   alphabet/   texts of two or four letters and random bytes, where a table of bytes that are
//               rare in most texts is wrong
// The real ones need the real texts (real_texts.h) and are left out where a text is missing.

// Whether the contestant runs on the head-to-head workloads: MemRarePair (the kernel it picks, and
// its SSE2 kernel for the pass restricted to SSE2), InstrQV, the C and C++ libraries' searches,
// and every peer from another library or prepared search of the library (peer_contestants.h).
bool InHeadToHead(const Contestant &contestant);

void AddLineWorkloads(std::vector<Workload> &all);
void AddNeedleLengthWorkloads(std::vector<Workload> &all);
// The counts of the real texts' commonest byte and pair, and of a match at every byte.
void AddOverlapCounts(std::vector<Workload> &all);
void AddHardAlphabets(std::vector<Workload> &all);

#endif
