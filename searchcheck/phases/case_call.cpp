#include "phases/case_call.h"

#include "call/checked_call.h"
#include "model.h"
#include "platform/single_step.h"

namespace {

// The calls of the routine this worker made (second calls too), and which of them was the first
// call of the current case.
std::size_t g_worker_calls = 0;
std::size_t g_case_call = 0;

// The stress of the second call while it runs (None: no second call runs).
volatile CallStress g_second_call = CallStress::None;

// One call in this many (of those that broke nothing, on texts of at most kSteppedTexts bytes)
// is made again with a signal at each instruction, which costs some microseconds an instruction.
constexpr std::size_t kSteppedCallEvery = 8192;
constexpr std::size_t kSteppedTexts = 64;

// The thing broken when the second call, of that stress, gave another outcome.
CallFault FaultOfStress(CallStress stress) {
    return stress == CallStress::JunkUpperHalves ? CallFault::UpperHalves : CallFault::BelowStack;
}

// Calls again under the stress; another answer than the first call's breaks the call.
CallCheck SecondCall(const Subject &subject, const routines::Search &search, CallStress stress,
                     int64_t first) {
    g_second_call = stress;
    ++g_worker_calls;
    const CheckedOutcome again =
        CheckedCall(subject.row.convention, subject.row.function, search, stress);
    g_second_call = CallStress::None;
    if (again.result != first) {
        return {FaultOfStress(stress), 0, first, again.result, 0};
    }
    return {};
}

// Sends the report, stamped with the case's call in the worker.
void Send(StepReport report) {
    report.in_child = g_case_call;
    SendStepReport(report);
}

void ReportWrongResult(std::size_t step, int64_t expected, int64_t actual) {
    StepReport report;
    report.step = step;
    report.code = kWrongResultReport;
    report.values[0] = expected;
    report.values[1] = actual;
    Send(report);
}

}  // namespace

int64_t ExpectedAnswer(const Subject &subject, const routines::Search &search) {
    return CheckedForm(subject.row.convention,
                       routines::Expected(subject.row.result, search, routines::ModelFind(search)));
}

bool CaseCall::Call(const routines::Search &search, std::size_t step, const CallRoom &room) {
    static WriteWatch watch;
    g_case_call = ++g_worker_calls;
    search_ = search;
    expected_ = ExpectedAnswer(subject_, search);
    const routines::Convention convention = subject_.row.convention;
    watch.Take(search, room);
    const CheckedOutcome outcome = CheckedCall(convention, subject_.row.function, search);
    if (outcome.result != expected_) {
        ReportWrongResult(step, expected_, outcome.result);
    }
    CallCheck broke = outcome.broke ? outcome.broke : watch.Compare();
    if (!broke && HasUpperHalves(convention)) {
        broke = SecondCall(subject_, search, CallStress::JunkUpperHalves, outcome.result);
    }
    static std::size_t small_calls = 0;
    if (!broke && search.length + search.patternLength <= kSteppedTexts &&
        small_calls++ % kSteppedCallEvery == 0) {
        broke = SecondCall(subject_, search, CallStress::SignalEachStep, outcome.result);
    }
    if (broke) {
        Send(BrokenCallReport(step, expected_, outcome.result, broke));
    }
    return !broke;
}

bool CaseCall::ReportFaultOfSecondCall(std::size_t step, int signal) const {
    const CallStress stress = g_second_call;
    if (stress == CallStress::None) {
        return false;
    }
    g_second_call = CallStress::None;
    if (stress == CallStress::SignalEachStep) {
        EndSingleSteps();
    }
    Send(BrokenCallReport(step, expected_, expected_,
                          {FaultOfStress(stress), signal, expected_, 0, 0}));
    return true;
}

StepReport CaseCall::FaultReport(std::size_t step, uint32_t code, int signal) const {
    StepReport report;
    report.step = step;
    report.code = code;
    report.signal = signal;
    report.values[0] = expected_;
    report.in_child = g_case_call;
    return report;
}

std::optional<Failure> CaseCallFailure(const StepReport &report) {
    if (report.code != kWrongResultReport && report.code != kBrokenCallReport) {
        return std::nullopt;
    }
    Failure f;
    f.kind = report.code == kWrongResultReport ? FailureKind::WrongResult : FailureKind::BrokenCall;
    f.expected = report.values[0];
    f.actual = report.values[1];
    f.worker_call = static_cast<std::size_t>(report.in_child);
    if (f.kind == FailureKind::BrokenCall) {
        f.broke = CallCheckOf(report);
    }
    return f;
}

bool SameKind(const Failure &a, const Failure &b) {
    return a.kind == b.kind &&
           (a.kind != FailureKind::BrokenCall || a.broke.fault == b.broke.fault);
}

const char *FailureKindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::WrongResult: return "wrong result";
        case FailureKind::Crash: return "crash";
        case FailureKind::TimedOut: return "time-out";
        case FailureKind::BrokenCall: return "broken call";
    }
    return "failure";
}

std::size_t InputSize(const TextCase &c) {
    return c.source.size() + c.pattern.size();
}

void KeepSmallest(std::vector<Failure> *kept, const Failure &failure) {
    for (Failure &k : *kept) {
        if (SameKind(k, failure)) {
            if (InputSize(failure.input) < InputSize(k.input)) {
                k = failure;
            }
            return;
        }
    }
    kept->push_back(failure);
}
