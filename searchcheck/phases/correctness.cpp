#include "phases/correctness.h"

#include <csignal>
#include <memory>

#include "call/checked_call.h"
#include "call/fault_instruction.h"
#include "model.h"
#include "phases/long_cases.h"
#include "phases/placement.h"
#include "platform/isolation.h"
#include "platform/single_step.h"

namespace {

enum ReportCode : uint32_t { kWrongResult = kWrongResultReport, kCrash };
enum Region : int64_t { kElsewhere = 0, kSource = 1, kPattern = 2 };

// Inputs longer than this are not cut down (a long source's fault is shown as a window instead).
constexpr std::size_t kLongestShrunk = 4096;

// The source's start alignment when the case leaves it free: the cases of a set go through all
// 64 in turn, the pattern's alignments in another order.
std::size_t SourceAlignment(const TextCase &c, std::size_t index) {
    return c.alignment >= 0 ? static_cast<std::size_t>(c.alignment) : index % 64;
}
std::size_t PatternAlignment(const TextCase &c, std::size_t index) {
    return c.pattern_alignment >= 0 ? static_cast<std::size_t>(c.pattern_alignment)
                                    : (index / 64 * 7 + index) % 64;
}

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

std::size_t InputSize(const TextCase &c) {
    return c.source.size() + c.pattern.size();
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

}  // namespace

int64_t ExpectedAnswer(const Subject &subject, const routines::Search &search) {
    return CheckedForm(subject.row.convention,
                       routines::Expected(subject.row.result, search, routines::ModelFind(search)));
}

namespace {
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
    const CheckedOutcome again =
        CheckedCall(subject.row.convention, subject.row.function, search, stress);
    g_second_call = CallStress::None;
    if (again.result != first) {
        return {FaultOfStress(stress), 0, first, again.result, 0};
    }
    return {};
}
}  // namespace

bool CallAndCheck(const Subject &subject, const routines::Search &search, std::size_t step,
                  int64_t expected, const CallRoom &room) {
    static WriteWatch watch;
    const routines::Convention convention = subject.row.convention;
    watch.Take(search, room);
    const CheckedOutcome outcome = CheckedCall(convention, subject.row.function, search);
    if (outcome.result != expected) {
        StepReport report;
        report.step = step;
        report.code = kWrongResultReport;
        report.values[0] = expected;
        report.values[1] = outcome.result;
        SendStepReport(report);
    }
    CallCheck broke = outcome.broke ? outcome.broke : watch.Compare();
    if (!broke && HasUpperHalves(convention)) {
        broke = SecondCall(subject, search, CallStress::JunkUpperHalves, outcome.result);
    }
    static std::size_t small_calls = 0;
    if (!broke && search.length + search.patternLength <= kSteppedTexts &&
        small_calls++ % kSteppedCallEvery == 0) {
        broke = SecondCall(subject, search, CallStress::SignalEachStep, outcome.result);
    }
    if (broke) {
        SendStepReport(BrokenCallReport(step, expected, outcome.result, broke));
    }
    return !broke;
}

bool ReportFaultOfSecondCall(std::size_t step, int signal, int64_t expected) {
    const CallStress stress = g_second_call;
    if (stress == CallStress::None) {
        return false;
    }
    g_second_call = CallStress::None;
    if (stress == CallStress::SignalEachStep) {
        EndSingleSteps();
    }
    SendStepReport(BrokenCallReport(step, expected, expected,
                                    {FaultOfStress(stress), signal, expected, 0, 0}));
    return true;
}

Failure BrokenCallFailure(const StepReport &report) {
    Failure f;
    f.kind = FailureKind::BrokenCall;
    f.expected = report.values[0];
    f.actual = report.values[1];
    f.broke = CallCheckOf(report);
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

SetOutcome RunCaseSet(const Subject &subject, const CaseSet &set, double timeout_seconds,
                      const std::function<void(const CaseFailure &)> &on_failure,
                      Progress *progress) {
    SetOutcome outcome;
    outcome.name = set.name;
    outcome.count = set.count;
    const std::size_t margin = TextMargin(subject);
    TextPlacement placement(margin, EndsAtNul(subject));
    routines::Search current{};
    int64_t current_expected = 0;

    IsolatedRun run;
    run.count = set.count;
    run.timeout_seconds = timeout_seconds;
    run.run = [&](std::size_t i) {
        const TextCase c = set.at(i);
        current = placement.Place(c, SourceAlignment(c, i), PatternAlignment(c, i));
        current_expected = ExpectedAnswer(subject, current);
        CallAndCheck(subject, current, i, current_expected, PlacedRoom(margin));
    };
    run.on_fault = [&](std::size_t i, int signal, uintptr_t address) {
        if (ReportFaultOfSecondCall(i, signal, current_expected)) {
            return;
        }
        StepReport report;
        report.step = i;
        report.code = kCrash;
        report.signal = signal;
        report.values[0] = current_expected;
        Locate(current, margin, address, &report);
        report.values[4] = FaultWasWrite() ? 1 : 0;
        report.values[5] = address == 0 && signal == SIGSEGV
                               ? AlignedSseFault(FaultRegisters(), StepStackTop())
                               : 0;
        SendStepReport(report);
    };
    run.on_report = [&](const StepReport &report) {
        CaseFailure f;
        f.index = report.step;
        f.failure.expected = report.values[0];
        if (report.code == kWrongResult) {
            f.failure.kind = FailureKind::WrongResult;
            f.failure.actual = report.values[1];
        } else if (report.code == kBrokenCallReport) {
            f.failure = BrokenCallFailure(report);
        } else {
            f.failure.kind = FailureKind::Crash;
            f.failure.signal = report.signal;
            f.failure.where = WhereText(report.values[2], report.values[3], report.values[4] != 0,
                                        report.values[5]);
        }
        ++outcome.failed;
        on_failure(f);
    };
    run.on_lost = [&](std::size_t i, LostHow how, int signal) {
        CaseFailure f;
        f.index = i;
        const TextCase c = set.at(i);
        f.failure.expected = ExpectedAnswer(subject, SearchOf(c));
        if (how == LostHow::TimedOut) {
            f.failure.kind = FailureKind::TimedOut;
        } else {
            f.failure.kind = FailureKind::Crash;
            f.failure.signal = signal;
            f.failure.where = LostChildEnd(signal);
        }
        ++outcome.failed;
        on_failure(f);
    };
    if (progress != nullptr) {
        run.on_progress = [&](std::size_t begun) { progress->Show(set.name, begun, set.count); };
    }
    const IsolatedRunEnd end = RunIsolated(run);
    if (end.stopped) {
        outcome.stopped = true;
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
    const double timeout = quick ? 1.0 : 2.0;

    CorrectnessOutcome outcome;
    for (const CaseSet &set : sets) {
        outcome.sets.push_back(RunCaseSet(
            subject, set, set.timeout_seconds > 0 ? set.timeout_seconds : timeout,
            [&](const CaseFailure &f) {
                Failure failure = f.failure;
                failure.set = set.name;
                failure.input = set.at(f.index);
                failure.input.alignment = static_cast<int>(SourceAlignment(failure.input, f.index));
                failure.input.pattern_alignment =
                    static_cast<int>(PatternAlignment(failure.input, f.index));
                KeepSmallest(&outcome.first_of_kind, failure);
            },
            progress));
    }
    for (Failure &failure : outcome.first_of_kind) {
        failure = Shrink(subject, failure, timeout);
    }
    if (progress != nullptr) {
        progress->Clear();
    }
    return outcome;
}
