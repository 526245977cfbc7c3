/*
 * Keeps a process-wide deadline and a spent flag apart: passing the deadline alone leaves the flag
 * false.
 */
#include "phases/run_budget.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The farthest time point, so PastRunBudget() stays false until StartRunBudget() is called.
Clock::time_point g_deadline = Clock::time_point::max();
uint64_t g_seconds = 0;
bool g_spent = false;

}  // namespace

void StartRunBudget(uint64_t seconds) {
    g_seconds = seconds;
    g_deadline = Clock::now() + std::chrono::seconds(seconds);
}

uint64_t RunBudgetSeconds() {
    return g_seconds;
}

bool PastRunBudget() {
    return Clock::now() >= g_deadline;
}

void NoteRunEnd(const IsolatedRunEnd &end) {
    // Sticky: a later run that ends in time does not clear it.
    g_spent = g_spent || end.out_of_time;
}

bool RunBudgetSpent() {
    return g_spent;
}
