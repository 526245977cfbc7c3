#ifndef SEARCHCHECK_CASE_CALL_H
#define SEARCHCHECK_CASE_CALL_H

// One case called and judged, for the correctness and read-reach phases alike. In the child: the
// routine called on a laid-out case through the checked call, with the watch over its writes, a
// second call where the ABI gives 32-bit arguments upper halves (junk in them) and now and then
// one with a signal at each instruction; what went wrong sent as a step report (isolation.h). In
// the checker: the failure each such report stands for, and the failures kept per kind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "call/call_faults.h"
#include "call/subject.h"
#include "call/write_watch.h"
#include "phases/case_sets.h"
#include "platform/isolation.h"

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
    // The case's call among its worker's (1: the first), 0 where unknown (a lost step); and
    // whether the input failed the same way again when it was the only call of a fresh worker.
    std::size_t worker_call = 0;
    bool repeated = true;
};

// Whether two failures are of one kind (for a broken call: the same thing broken).
bool SameKind(const Failure &a, const Failure &b);

// Adds a failure to those kept, keeping the smallest input of each kind.
void KeepSmallest(std::vector<Failure> *kept, const Failure &failure);

// The source's and the pattern's bytes together.
std::size_t InputSize(const TextCase &c);

// What the routine must answer on the search: the plain model's answer in its result form.
int64_t ExpectedAnswer(const Subject &subject, const routines::Search &search);

// The report of a result other than expected (values: expected, actual). A broken call is sent
// as kBrokenCallReport (call_faults.h). A phase's own report codes differ from both.
inline constexpr uint32_t kWrongResultReport = 1;

// In the child: the case being called, kept for the step's fault handler.
class CaseCall {
  public:
    explicit CaseCall(const Subject &subject) : subject_(subject) {}

    // Calls the routine on the laid-out search as step (room: the readable bytes around its
    // texts, which it must not change) and reports a wrong result and what the call broke.
    // Returns whether the call broke nothing.
    bool Call(const routines::Search &search, std::size_t step, const CallRoom &room);

    // From the step's fault handler: when the fault came from a second call (junk in the upper
    // halves, or a signal at each instruction), reports it as that broken call and returns true.
    bool ReportFaultOfSecondCall(std::size_t step, int signal) const;

    // A report of a fault in the call, of the phase's code: the step, the signal and the
    // expected answer (values[0]); the phase adds where the fault hit.
    StepReport FaultReport(std::size_t step, uint32_t code, int signal) const;

    const routines::Search &search() const { return search_; }
    int64_t expected() const { return expected_; }

  private:
    const Subject &subject_;
    routines::Search search_{};
    int64_t expected_ = 0;
};

// In the checker: the failure a wrong-result or broken-call report stands for (kind, expected,
// actual and what broke; the input and set are the phase's to fill in), or none for a report of
// another code.
std::optional<Failure> CaseCallFailure(const StepReport &report);

#endif
