#ifndef ROUTINES_MODEL_H
#define ROUTINES_MODEL_H

#include "search.h"

namespace routines {

// The plain model every routine is checked against: the 0-based offset of the first occurrence
// of the pattern that lies wholly in the text's length bytes, or kNoMatch; an empty pattern is
// found at offset 0. A byte-by-byte compare at every offset, written to be obviously right, not
// fast. A routine's contract turns this answer into its own result (Routine::expected).
int64_t ModelFind(const Search &search);

}  // namespace routines

#endif
