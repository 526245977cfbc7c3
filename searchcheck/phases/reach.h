#ifndef SEARCHCHECK_REACH_H
#define SEARCHCHECK_REACH_H

// The read-reach phase: which bytes around its texts the routine reads.
//
// Guard pages: each text is placed so that an unreadable page starts at each distance 0 to 64
// past its end (past its NUL, for a routine that ends at one), or right after an unreadable page,
// at every start alignment 0 to 63 (the source by a filler in front of it; the pattern by its
// length, 0 to 64, which at every distance meets every alignment). A read that crosses into such a
// page faults, and the fault's address is the distance read. A guard page sees only reads that
// cross into it: a read past a NUL that stays within the page is not seen.
//
// Watchpoints, where the platform has them: each text in ordinary memory, and the processor's
// debug registers on each of the 64 bytes before it and past its end, one call per four bytes.
// That is the exact reach within 64 bytes, reads inside a page included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "call/subject.h"
#include "options.h"
#include "phases/case_call.h"
#include "progress.h"

enum class Bound : uint8_t { PastSource, PastPattern, BeforeSource, BeforePattern };
inline constexpr std::size_t kBounds = 4;
inline constexpr std::size_t kFarthestWatched = 64;

const char *BoundName(Bound bound);

// A read beyond the declared bounds, with the input and layout that showed it.
struct ReachViolation {
    TextCase input;
    std::size_t distance = 0;
    std::size_t allowed = 0;
    std::size_t readable = 0;  // readable bytes before the guard page (guard probes)
    bool by_watchpoint = false;
    // The code that made the read (read_origin.h): an address inside its instruction, from the
    // watchpoint's sample or the guard page's fault, and that named ("strlen in libc.so.6"); 0
    // and empty when not known.
    uintptr_t instruction = 0;
    std::string made_by;
};

// The aligned spans a read past a bound is held against, whatever was declared: blocks of 16,
// 32 and 64 bytes and the page, each the one that holds the text's last byte (its NUL). A read
// that stays in the page cannot fault.
inline constexpr std::size_t kContainments = 4;
inline constexpr std::size_t kContainmentBlock[kContainments - 1] = {16, 32, 64};

struct BoundReach {
    std::size_t guard_reach = 0;              // largest distance a guard page saw read; 0: none
    std::optional<std::size_t> exact_reach;   // watchpoints; none: not measured
    std::optional<ReachViolation> violation;  // the smallest input that read beyond the bound
    // Past a bound: whether every read seen stayed inside each span (kContainmentBlock, then the
    // page); meaningful when reads_seen.
    bool stayed_inside[kContainments] = {true, true, true, true};
    bool reads_seen = false;
};

struct ReachOutcome {
    BoundReach bounds[kBounds];
    std::size_t guard_probes = 0;
    std::size_t watch_probes = 0;
    bool watched = false;
    std::string watch_note;         // how the exact reach was taken, or why it was not
    std::vector<Failure> failures;  // wrong results, crashes elsewhere, time-outs in the probes
    // Layouts not run: the phase stopped after repeated lost steps (time-outs, ended processes),
    // each of which is a failure above.
    std::size_t not_run = 0;
    bool out_of_time = false;  // the layouts not run were cut by the whole run's time budget
    bool within() const {
        for (const BoundReach &b : bounds) {
            if (b.violation) {
                return false;
            }
        }
        return true;
    }
};

ReachOutcome RunReach(const Subject &subject, const Options &options, Progress *progress);

#endif
