#ifndef SEARCHCHECK_LOAD_TRIAL_VERDICT_H
#define SEARCHCHECK_LOAD_TRIAL_VERDICT_H

// What the trial load (load_trial.h) is on every platform: the time-out, the verdict the child
// sends once it has loaded the library, and the one line that refuses a library for how the
// child ended. Each platform's file starts the child and sees how it ended.

#include <cstddef>
#include <string>

#include "platform/loaded_symbol.h"

// A library's initialisation that runs longer than this is taken for one that never ends.
constexpr int kLoadTrialTimeoutMilliseconds = 20000;

// What the child sends after loading: one byte that says it loaded, else another and the
// loader's reason. A child that sends nothing ended or crashed in the library's initialisation.
std::string TrialVerdict(const LoadedSymbol &loaded);

// How the child ended, as the checker saw it.
struct TrialEnd {
    std::string verdict;  // what the child sent (empty: nothing)
    bool timed_out = false;
    int signal = 0;           // when it sent nothing: the fault it died of, 0 when it exited
    int status = 0;           // when it sent nothing and exited: its exit status
    std::size_t written = 0;  // bytes it wrote to standard output
};

// Empty when the library loaded in the child, its symbol is a function and loading wrote nothing
// to standard output; else one line saying why not.
std::string TrialRefusal(const std::string &library, const TrialEnd &end);

#endif
