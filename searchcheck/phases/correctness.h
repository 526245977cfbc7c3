#ifndef SEARCHCHECK_CORRECTNESS_H
#define SEARCHCHECK_CORRECTNESS_H

// The correctness phase: the routine against the plain model on every case set, each case in a
// child process (isolation.h). Of each kind of failure the smallest input is kept and, for a
// wrong result or a crash, made smaller still while it keeps failing the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "call/call_faults.h"
#include "call/subject.h"
#include "call/write_watch.h"
#include "options.h"
#include "phases/case_sets.h"
#include "progress.h"

// BrokenCall: the call broke its caller's state or memory (call_faults.h), whatever it answered.
enum class FailureKind : uint8_t { WrongResult, Crash, TimedOut, BrokenCall };
inline constexpr std::size_t kFailureKinds = 4;

const char *FailureKindName(FailureKind kind);

struct Failure {
    FailureKind kind = FailureKind::WrongResult;
    std::string set;  // the case set it was found in
    TextCase input;
    int64_t expected = 0;
    int64_t actual = 0;  // for a wrong result
    int signal = 0;      // for a crash
    std::string where;   // for a crash: "source + 5", "pattern - 1", or an address
    CallCheck broke;     // for a broken call: what it broke
};

// Whether two failures are of one kind (for a broken call: the same thing broken).
bool SameKind(const Failure &a, const Failure &b);

struct SetOutcome {
    std::string name;
    std::size_t count = 0;
    std::size_t failed = 0;
    bool stopped = false;  // left unfinished after too many lost steps (time-outs, ended processes)
    std::size_t not_run = 0;
};

struct CorrectnessOutcome {
    std::vector<SetOutcome> sets;
    std::vector<Failure> first_of_kind;  // one per kind that occurred, smallest input
    bool passed() const { return first_of_kind.empty(); }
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

// What the routine must answer on the search: the plain model's answer in its result form.
int64_t ExpectedAnswer(const Subject &subject, const routines::Search &search);

// In the child: calls the routine through the checked call on the laid-out search (room: the
// readable bytes around its texts, which it must not change) and reports a result other than
// expected as a wrong result of step, kWrongResultReport (values: expected, actual), and what
// the call broke as kBrokenCallReport. Where the ABI gives 32-bit arguments upper halves, a
// call that broke nothing is made again with junk in them; now and then one is made again with a
// signal at each instruction. Returns whether the call broke nothing.
inline constexpr uint32_t kWrongResultReport = 1;
bool CallAndCheck(const Subject &subject, const routines::Search &search, std::size_t step,
                  int64_t expected, const CallRoom &room);

// In the child, from a step's fault handler: when the fault came from a second call (junk in
// the upper halves, or a signal at each instruction), reports it as that broken call and returns
// true.
bool ReportFaultOfSecondCall(std::size_t step, int signal, int64_t expected);

// In the checker: the failure of a kBrokenCallReport (input filled in by the caller).
Failure BrokenCallFailure(const StepReport &report);

// The correctness phase over all case sets (smaller sweeps with options.quick).
CorrectnessOutcome RunCorrectness(const Subject &subject, const Options &options,
                                  Progress *progress);

// Adds the failures of another phase (the timed cases) to the outcome, keeping the smallest of
// each kind.
void KeepSmallest(std::vector<Failure> *kept, const Failure &failure);

#endif
