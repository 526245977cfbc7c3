#include "phases/correctness.h"

#include <chrono>
#include <csignal>
#include <memory>

#include "call/fault_instruction.h"
#include "phases/dimension_cases.h"
#include "phases/long_cases.h"
#include "phases/placement.h"
#include "phases/run_budget.h"
#include "platform/isolation.h"

namespace {

enum ReportCode : uint32_t { kCrash = kWrongResultReport + 1 };
enum Region : int64_t { kElsewhere = 0, kSource = 1, kPattern = 2 };

// Inputs longer than this are not cut down (a long source's fault is shown as a window instead).
constexpr std::size_t kLongestShrunk = 4096;

// Which text a faulting address lies at or near, and its offset from that text's first byte.
void Locate(const routines::Search &s, std::size_t margin, uintptr_t address, StepReport *r) {
    const auto near = [&](const char *text, std::size_t length) {
        const auto first = reinterpret_cast<uintptr_t>(text);
        return address + margin + 64 >= first && address <= first + length + margin + 64;
    };
    if (near(s.text, s.length)) {
        r->values[2] = kSource;
        r->values[3] = static_cast<int64_t>(address - reinterpret_cast<uintptr_t>(s.text));
    } else if (near(s.pattern, s.patternLength)) {
        r->values[2] = kPattern;
        r->values[3] = static_cast<int64_t>(address - reinterpret_cast<uintptr_t>(s.pattern));
    } else {
        r->values[2] = kElsewhere;
        r->values[3] = static_cast<int64_t>(address);
    }
}

// A general-protection fault reaches a program as SIGSEGV at address 0.
constexpr const char *kAddressZeroNote =
    ": on x86 this is also what a misaligned SSE access or a non-canonical address gives";
constexpr const char *kAlignedSseNote =
    ": the faulting instruction is a legacy SSE access of 16 bytes that must be aligned "
    "(movdqa, movaps, pcmpeqb with a memory operand ...), given an address that is not";

// aligned_sse: AlignedSseFault's word (call/fault_instruction.h).
std::string WhereText(int64_t region, int64_t offset, bool write, int64_t aligned_sse) {
    const auto relative = [offset](const char *text) {
        return std::string(text) + (offset < 0 ? " - " : " + ") +
               std::to_string(offset < 0 ? -offset : offset);
    };
    if (region == kSource) {
        return (write ? "writing source" : "reading source") + relative("");
    }
    if (region == kPattern) {
        return (write ? "writing pattern" : "reading pattern") + relative("");
    }
    char text[40];
    std::snprintf(text, sizeof text, "at address %#llx", static_cast<unsigned long long>(offset));
    if (offset != 0) {
        return text;
    }
    return std::string(text) + (aligned_sse != 0 ? kAlignedSseNote : kAddressZeroNote) +
           AlignedSseStackNote(aligned_sse);
}

// The inputs one step smaller: a run of bytes (half, a quarter, ... one byte) cut from the source
// or from the pattern, biggest cuts first. Placement alignments stay those of the input.
std::vector<TextCase> SmallerInputs(const TextCase &input) {
    std::vector<TextCase> smaller;
    for (int which = 0; which < 2; ++which) {
        const std::string &text = which == 0 ? input.source : input.pattern;
        for (std::size_t cut = text.size(); cut >= 1; cut /= 2) {
            for (std::size_t at = 0; at + cut <= text.size(); at += cut) {
                TextCase c = input;
                (which == 0 ? c.source : c.pattern).erase(at, cut);
                smaller.push_back(std::move(c));
            }
        }
    }
    return smaller;
}

CaseSet ListSet(std::string name, std::shared_ptr<const std::vector<TextCase>> list) {
    CaseSet set;
    set.name = std::move(name);
    set.count = list->size();
    set.at = [list](std::size_t i) { return (*list)[i]; };
    return set;
}

// One run of a case set: in the child each case laid out and called, a fault of the call
// reported where it hit; in the checker each report and each lost step a failure of the set.
class CaseSetRun {
  public:
    CaseSetRun(const Subject &subject, const CaseSet &set,
               const std::function<void(const CaseFailure &)> &on_failure, SetOutcome *outcome)
        : subject_(subject),
          set_(set),
          on_failure_(on_failure),
          outcome_(outcome),
          margin_(TextMargin(subject)),
          placement_(margin_, EndsAtNul(subject)),
          call_(subject) {}

    void Call(std::size_t i) {
        const TextCase c = set_.at(i);
        call_.Call(placement_.Place(c, i), i, PlacedRoom(margin_));
    }

    void OnFault(std::size_t i, int signal, uintptr_t address) const {
        if (call_.ReportFaultOfSecondCall(i, signal)) {
            return;
        }
        StepReport report = call_.FaultReport(i, kCrash, signal);
        Locate(call_.search(), margin_, address, &report);
        report.values[4] = FaultWasWrite() ? 1 : 0;
        report.values[5] = address == 0 && signal == SIGSEGV
                               ? AlignedSseFault(FaultRegisters(), StepStackTop())
                               : 0;
        SendStepReport(report);
    }

    void OnReport(const StepReport &report) {
        CaseFailure f;
        f.index = report.step;
        if (const std::optional<Failure> verdict = CaseCallFailure(report)) {
            f.failure = *verdict;
        } else {
            f.failure.kind = FailureKind::Crash;
            f.failure.expected = report.values[0];
            f.failure.signal = report.signal;
            f.failure.where = WhereText(report.values[2], report.values[3], report.values[4] != 0,
                                        report.values[5]);
        }
        f.failure.worker_call = static_cast<std::size_t>(report.in_child);
        Fail(f);
    }

    void OnLost(std::size_t i, LostHow how, int signal) {
        CaseFailure f;
        f.index = i;
        f.failure.expected = ExpectedAnswer(subject_, SearchOf(set_.at(i)));
        if (how == LostHow::TimedOut) {
            f.failure.kind = FailureKind::TimedOut;
        } else {
            f.failure.kind = FailureKind::Crash;
            f.failure.signal = signal;
            f.failure.where = LostChildEnd(signal);
        }
        Fail(f);
    }

  private:
    void Fail(const CaseFailure &f) {
        ++outcome_->failed;
        on_failure_(f);
    }

    const Subject &subject_;
    const CaseSet &set_;
    const std::function<void(const CaseFailure &)> &on_failure_;
    SetOutcome *outcome_;
    std::size_t margin_;
    TextPlacement placement_;
    CaseCall call_;
};

// Cuts the input of a wrong result or a crash down while it fails the same way.
Failure Shrink(const Subject &subject, Failure failure, double timeout_seconds) {
    if (failure.kind == FailureKind::TimedOut) {
        return failure;  // every try would cost a whole time-out
    }
    if (InputSize(failure.input) > kLongestShrunk) {
        return failure;  // its cuts would be as many as its bytes, each nearly as long
    }
    for (int round = 0; round < 1000; ++round) {
        auto candidates =
            std::make_shared<const std::vector<TextCase>>(SmallerInputs(failure.input));
        if (candidates->empty()) {
            break;
        }
        std::optional<CaseFailure> found;
        RunCaseSet(
            subject, ListSet("smaller inputs", candidates), timeout_seconds,
            [&](const CaseFailure &f) {
                if (SameKind(f.failure, failure) && (!found || f.index < found->index)) {
                    found = f;
                }
            },
            nullptr);
        if (!found) {
            break;
        }
        const std::string set = failure.set;
        failure = found->failure;
        failure.set = set;
        failure.input = (*candidates)[found->index];
    }
    return failure;
}

// Whether the failure's input fails the same way again as the one call of a fresh worker: if not,
// the routine's answer depended on the calls before it in its worker.
bool RepeatsAlone(const Subject &subject, const Failure &failure, double timeout_seconds) {
    auto alone = std::make_shared<const std::vector<TextCase>>(1, failure.input);
    bool repeated = false;
    RunCaseSet(
        subject, ListSet("the input alone", alone), timeout_seconds,
        [&](const CaseFailure &f) { repeated = repeated || SameKind(f.failure, failure); },
        nullptr);
    return repeated;
}

}  // namespace

SetOutcome RunCaseSet(const Subject &subject, const CaseSet &set, double timeout_seconds,
                      const std::function<void(const CaseFailure &)> &on_failure,
                      Progress *progress) {
    SetOutcome outcome;
    outcome.name = set.name;
    outcome.count = set.count;
    if (RunBudgetSpent()) {
        outcome.out_of_time = true;
        outcome.not_run = set.count;
        return outcome;
    }
    CaseSetRun cases(subject, set, on_failure, &outcome);
    IsolatedRun run;
    run.count = set.count;
    run.timeout_seconds = timeout_seconds;
    run.run = [&](std::size_t i) { cases.Call(i); };
    run.on_fault = [&](std::size_t i, int signal, uintptr_t address) {
        cases.OnFault(i, signal, address);
    };
    run.on_report = [&](const StepReport &report) { cases.OnReport(report); };
    run.on_lost = [&](std::size_t i, LostHow how, int signal) { cases.OnLost(i, how, signal); };
    if (progress != nullptr) {
        run.on_progress = [&](std::size_t begun) { progress->Show(set.name, begun, set.count); };
    }
    run.out_of_time = PastRunBudget;
    const auto began = std::chrono::steady_clock::now();
    const IsolatedRunEnd end = RunIsolated(run);
    // In whole microseconds: no floating point in the checker while workers are made.
    outcome.microseconds =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - began)
                                  .count());
    NoteRunEnd(end);
    if (end.stopped) {
        outcome.stopped = !end.out_of_time;
        outcome.out_of_time = end.out_of_time;
        outcome.not_run = set.count - end.last_step;
    }
    return outcome;
}

CorrectnessOutcome RunCorrectness(const Subject &subject, const Options &options,
                                  Progress *progress) {
    const bool quick = options.quick;
    const bool with_nul = !EndsAtNul(subject);
    std::vector<CaseSet> sets;
    sets.push_back(SearchbedCases());
    sets.push_back(ExhaustiveCases("ab", quick ? 9 : 11, quick ? 5 : 6));
    sets.push_back(ExhaustiveCases("abc", quick ? 6 : 7, quick ? 3 : 4));
    sets.push_back(PitfallCases(with_nul));
    sets.push_back(RandomCases(options.seed, quick ? 20000 : 200000, with_nul));
    sets.push_back(LongSourceCases());
    sets.push_back(PatternLengthCases(quick));
    sets.push_back(SourceLengthCases());
    sets.push_back(CutPatternCases(options.seed, quick ? 200 : 2000, with_nul));
    sets.push_back(LongOffsetCases(quick));
    const double timeout = quick ? 1.0 : 2.0;

    CorrectnessOutcome outcome;
    for (const CaseSet &set : sets) {
        outcome.sets.push_back(RunCaseSet(
            subject, set, set.timeout_seconds > 0 ? set.timeout_seconds : timeout,
            [&](const CaseFailure &f) {
                Failure failure = f.failure;
                failure.set = set.name;
                failure.input = set.at(f.index);
                FixLayout(&failure.input, f.index);
                KeepSmallest(&outcome.first_of_kind, failure);
            },
            progress));
    }
    for (Failure &failure : outcome.first_of_kind) {
        failure = Shrink(subject, failure, timeout);
        // A time-out would cost another; a lost step has no count of calls; a crash may hang on
        // where the heap put the texts, which another worker need not repeat.
        const bool answer_or_state =
            failure.kind == FailureKind::WrongResult || failure.kind == FailureKind::BrokenCall;
        if (answer_or_state && failure.worker_call != 0 && !RunBudgetSpent()) {
            failure.repeated = RepeatsAlone(subject, failure, timeout);
        }
    }
    if (progress != nullptr) {
        progress->Clear();
    }
    return outcome;
}
