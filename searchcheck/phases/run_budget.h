#ifndef SEARCHCHECK_RUN_BUDGET_H
#define SEARCHCHECK_RUN_BUDGET_H

// The whole run's time budget (--max-time): a run of steps (isolation.h) that is still going when
// it is spent is stopped, and every later run of the correctness and read-reach phases is left
// out, so that a routine too slow to finish ends in an incomplete check instead of a run of
// hours.
//
// Whether the budget was spent is known from the ends of the runs (which a Windows worker
// replays), never from the clock alone, so that every process of a run makes the same runs.

#include <cstdint>

#include "platform/isolation.h"

// Starts the clock: seconds from now. (Whole seconds, no floating point: the checker's MXCSR,
// inherited by its workers, keeps no sticky flag of its own reckoning.)
void StartRunBudget(uint64_t seconds);
uint64_t RunBudgetSeconds();

// For IsolatedRun::out_of_time: whether the clock passed the budget.
bool PastRunBudget();

// Notes how a run ended; true once a run was stopped by the budget.
void NoteRunEnd(const IsolatedRunEnd &end);
bool RunBudgetSpent();

#endif
