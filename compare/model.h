#ifndef BENCHMARKS_MODEL_H
#define BENCHMARKS_MODEL_H

#include "search_args.h"

// The plain model every contestant is checked against before it is timed: the 0-based offset of
// the first occurrence of the pattern that lies wholly in the text's length bytes, or kNoMatch.
// A byte-by-byte compare at every offset, written to be obviously right, not fast.
int64_t ModelFind(const SearchArgs &args);

#endif
