#ifndef COMPARE_CONTESTANTS_H
#define COMPARE_CONTESTANTS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "routine_table.h"

// The contestants of the comparison: every search of the table of routines (routines/), which
// says how to call it, how its result reads and which bytes around its texts it may read, and
// the load floor, the comparison's own yardstick, which is not a routine.
struct Contestant {
    std::string_view name;
    // Its row of the table; null for the load floor.
    const routines::Routine *routine;
    // The row whose text ends and read bounds the layout must serve: its own, or InstrQV's for
    // the load floor, which reads the text as InstrQV does.
    const routines::Routine *reads;
    // Calls it once on a search, in its own result form. Every contestant is timed through this
    // pointer, so the call costs every one of them the same indirect jump.
    int64_t (*call)(const Contestant &, const routines::Search &);
};

const std::vector<Contestant> &Contestants();

// Whether the contestant is given the text with its NUL bytes replaced (a text that ends on its
// first NUL cannot hold one), rather than as it is.
bool EndsOnNul(const Contestant &contestant);

// The offset of the first match that a result of the contestant names, or routines::kNoMatch.
int64_t FoundOffset(const Contestant &contestant, const routines::Search &search, int64_t result);

// The load floor's row is the one without a routine.
inline bool IsLoadFloor(const Contestant &contestant) {
    return contestant.routine == nullptr;
}

#endif
