#ifndef SEARCHCHECK_CORRECTNESS_H
#define SEARCHCHECK_CORRECTNESS_H

// The correctness phase: the routine against the plain model on every case set, each case in a
// child process (isolation.h), called and judged as case_call.h does. Of each kind of failure the
// smallest input is kept and, for a wrong result or a crash, made smaller still while it keeps
// failing the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "call/subject.h"
#include "options.h"
#include "phases/case_call.h"
#include "phases/case_sets.h"
#include "progress.h"

struct SetOutcome {
    std::string name;
    std::size_t count = 0;
    std::size_t failed = 0;
    bool stopped = false;  // left unfinished after too many lost steps (time-outs, ended processes)
    std::size_t not_run = 0;
    bool out_of_time = false;  // stopped, or left out, because the whole run's time was spent
    uint64_t microseconds = 0;  // the time its cases took, in the checker
};

struct CorrectnessOutcome {
    std::vector<SetOutcome> sets;
    std::vector<Failure> first_of_kind;  // one per kind that occurred, smallest input
    bool passed() const { return first_of_kind.empty(); }
    bool cut_short() const {
        for (const SetOutcome &set : sets) {
            if (set.out_of_time) {
                return true;
            }
        }
        return false;
    }
};

// One failing case as the child reports it.
struct CaseFailure {
    std::size_t index = 0;
    Failure failure;  // kind, expected, actual, signal, where; input filled in by the checker
};

// Runs every case of set on the routine, each where a fault or time-out is caught; on_failure
// gets each failure (in the checker). Returns the set's outcome.
SetOutcome RunCaseSet(const Subject &subject, const CaseSet &set, double timeout_seconds,
                      const std::function<void(const CaseFailure &)> &on_failure,
                      Progress *progress);

// The correctness phase over all case sets (smaller sweeps with options.quick).
CorrectnessOutcome RunCorrectness(const Subject &subject, const Options &options,
                                  Progress *progress);

#endif
