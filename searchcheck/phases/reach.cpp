#include "phases/reach.h"

#include <cstring>
#include <memory>

#include "call/masked_access.h"
#include "call/masked_access_check.h"
#include "guarded_memory.h"
#include "guarded_pages.h"
#include "model.h"
#include "phases/placement.h"
#include "phases/run_budget.h"
#include "platform/fault_signals.h"
#include "platform/isolation.h"
#include "platform/read_only_pages.h"
#include "platform/read_origin.h"
#include "platform/watchpoints.h"

namespace {

enum ReportCode : uint32_t {
    kCrossing = kWrongResultReport + 1,
    kCrashElsewhere,
    kExact,
    kOrigin  // before kExact: per bound, an address in the instruction of the farthest read
};

constexpr std::size_t kAlignments = 64;
constexpr std::size_t kLongestPattern = 64;
constexpr std::size_t kAreaSize = 4096;

// How a probe lays its texts out: one text against a guard page, or both in ordinary memory.
enum class Layout : uint8_t { Guard, Watch };

struct Probe {
    Layout layout = Layout::Guard;
    Bound bound = Bound::PastSource;  // the text and side that meets the guard page
    TextCase input;
    std::size_t readable = 0;  // bytes readable past the bound before the guard page
};

// Sources the routine must read to their end, each with its pattern: no match, a match at the
// last place, a miss on the last byte, an empty source, a one-byte pattern, a pattern longer than
// the source, an empty pattern.
struct SourceCore {
    const char *source;
    const char *pattern;
};
constexpr SourceCore kSourceCores[] = {
    {"abcdefghijklmnopqrstuvwxyz0123456789", "XY"},
    {"abcdefghijklmnopXY", "XY"},
    {"abcdefghijklmnopXYq", "XYZ"},
    {"", "XY"},
    {"abcdefghij", "X"},
    {"XYZ", "XYZW"},
    {"abc", ""},
};

std::string PatternOfLength(std::size_t m, bool periodic) {
    static constexpr std::string_view kCycle = "XYZWVUTSRQPONMLKJIHGFEDCBA0123456789";
    std::string p;
    for (std::size_t i = 0; i < m; ++i) {
        p.push_back(periodic ? (i + 1 == m ? 'b' : 'a') : kCycle[i % kCycle.size()]);
    }
    return p;
}

// A source that makes the routine read the whole pattern: a miss on its last byte, then the
// pattern itself.
std::string SourceReadingAll(const std::string &pattern) {
    if (pattern.empty()) {
        return "abc";
    }
    std::string miss = pattern;
    miss.back() = 'q';
    return miss + "f" + pattern;
}

std::size_t StoredLength(const Subject &subject, const std::string &text) {
    return text.size() + (EndsAtNul(subject) ? 1 : 0);
}

std::vector<Probe> GuardProbes(const Subject &subject) {
    std::vector<Probe> probes;
    for (const SourceCore &core : kSourceCores) {
        const std::string source = core.source;
        for (std::size_t alignment = 0; alignment < kAlignments; ++alignment) {
            for (std::size_t readable = 0; readable <= kFarthestWatched; ++readable) {
                // Start modulo 64 = -(readable + stored length) modulo 64: the filler sets it.
                const std::size_t stored = StoredLength(subject, source);
                const std::size_t filler =
                    (2 * kAlignments * 64 - readable - stored - alignment) % kAlignments;
                probes.push_back({Layout::Guard,
                                  Bound::PastSource,
                                  {std::string(filler, 'f') + source, core.pattern},
                                  readable});
            }
            probes.push_back({Layout::Guard,
                              Bound::BeforeSource,
                              {std::string(alignment, 'f') + source, core.pattern},
                              0});
        }
    }
    for (bool periodic : {false, true}) {
        for (std::size_t m = 0; m <= kLongestPattern; ++m) {
            const std::string pattern = PatternOfLength(m, periodic);
            const TextCase input{SourceReadingAll(pattern), pattern};
            for (std::size_t readable = 0; readable <= kFarthestWatched; ++readable) {
                probes.push_back({Layout::Guard, Bound::PastPattern, input, readable});
            }
            probes.push_back({Layout::Guard, Bound::BeforePattern, input, 0});
        }
    }
    return probes;
}

// Watching costs a call per four bytes: a quick run watches the first 16 alignments only.
std::size_t WatchedAlignments(bool quick) {
    return quick ? 16 : kAlignments;
}

std::vector<Probe> WatchProbes(bool quick) {
    std::vector<Probe> probes;
    const std::size_t alignments = WatchedAlignments(quick);
    for (const SourceCore &core : kSourceCores) {
        for (std::size_t alignment = 0; alignment < alignments; ++alignment) {
            TextCase input{core.source, core.pattern};
            input.alignment = static_cast<int>(alignment);
            input.pattern_alignment = static_cast<int>((alignment * 5) % kAlignments);
            probes.push_back({Layout::Watch, Bound::PastSource, input, 0});
        }
    }
    for (bool periodic : {false, true}) {
        for (std::size_t m = 0; m <= kLongestPattern; ++m) {
            const std::string pattern = PatternOfLength(m, periodic);
            TextCase input{SourceReadingAll(pattern), pattern};
            input.alignment = static_cast<int>((m * 3) % kAlignments);
            input.pattern_alignment = static_cast<int>(m % kAlignments);
            probes.push_back({Layout::Watch, Bound::PastPattern, input, 0});
        }
    }
    return probes;
}

// The last byte of a text that is not past it: its NUL, or its last byte (the byte before it
// when it is empty).
const char *BoundByte(const Subject &subject, const char *text, std::size_t length) {
    return EndsAtNul(subject) ? text + length : text + length - 1;
}

std::size_t Allowed(const Subject &subject, Bound bound, const TextCase &input) {
    switch (bound) {
        case Bound::PastSource: return subject.row.readsPastSource;
        case Bound::PastPattern:
            return routines::PatternReadableAfter(subject.row, input.pattern.size());
        default: return 0;
    }
}

// The child's side of the guard probes: two guarded areas, the texts laid per probe.
class GuardLayout {
  public:
    GuardLayout(const Subject &subject)
        : subject_(subject), source_(kAreaSize), pattern_(kAreaSize) {}

    routines::Search Lay(const Probe &probe) {
        SetReadOnly(false);
        source_.Fill('x');
        pattern_.Fill('x');
        const TextCase &c = probe.input;
        routines::Search s{};
        s.length = c.source.size();
        s.patternLength = c.pattern.size();
        s.text = Put(source_, c.source, c.pattern, probe.bound == Bound::PastSource,
                     probe.bound == Bound::BeforeSource, probe.readable);
        s.pattern = Put(pattern_, c.pattern, c.source, probe.bound == Bound::PastPattern,
                        probe.bound == Bound::BeforePattern, probe.readable);
        current_ = s;
        return s;
    }

    // Which guard page a fault address lies in, and the distance read past or before the bound.
    bool Classify(uintptr_t address, Bound *bound, std::size_t *distance) const {
        const std::size_t page = GuardedPageSize();
        const auto in = [&](const char *from, std::size_t size) {
            const auto first = reinterpret_cast<uintptr_t>(from);
            return address >= first && address < first + size;
        };
        const auto past = [&](const char *text, std::size_t length) {
            return address - reinterpret_cast<uintptr_t>(BoundByte(subject_, text, length));
        };
        const auto before = [&](const char *text) {
            return reinterpret_cast<uintptr_t>(text) - address;
        };
        if (in(source_.end(), page)) {
            *bound = Bound::PastSource;
            *distance = past(current_.text, current_.length);
        } else if (in(source_.begin() - page, page)) {
            *bound = Bound::BeforeSource;
            *distance = before(current_.text);
        } else if (in(pattern_.end(), page)) {
            *bound = Bound::PastPattern;
            *distance = past(current_.pattern, current_.patternLength);
        } else if (in(pattern_.begin() - page, page)) {
            *bound = Bound::BeforePattern;
            *distance = before(current_.pattern);
        } else {
            return false;
        }
        return true;
    }

    const routines::Search &current() const { return current_; }

    // The readable bytes around each text, up to 64 on each side.
    CallRoom Room() const {
        const auto room = [](const GuardedMemory &area, const char *text, std::size_t length) {
            return TextRoom{
                std::min<std::size_t>(kFarthestWatched, text - area.begin()),
                std::min<std::size_t>(kFarthestWatched + 1, area.end() - (text + length))};
        };
        return {room(source_, current_.text, current_.length),
                room(pattern_, current_.pattern, current_.patternLength)};
    }

    // Both areas read-only for a call, or writable again.
    void SetReadOnly(bool read_only) {
        if (read_only_ != read_only) {
            SetPagesReadOnly(source_.begin(), source_.size(), read_only);
            SetPagesReadOnly(pattern_.begin(), pattern_.size(), read_only);
            read_only_ = read_only;
        }
    }

    // A write fault at address, in either area or its guard pages: the write it was.
    bool WriteAt(uintptr_t address, CallCheck *write) const {
        const std::size_t page = GuardedPageSize();
        const auto in = [&](const GuardedMemory &area) {
            return address >= reinterpret_cast<uintptr_t>(area.begin() - page) &&
                   address < reinterpret_cast<uintptr_t>(area.end() + page);
        };
        const auto from = [&](const char *text) {
            return static_cast<int64_t>(address - reinterpret_cast<uintptr_t>(text));
        };
        if (in(source_)) {
            *write = {CallFault::Write, 0, -1, -1, from(current_.text)};
        } else if (in(pattern_)) {
            *write = {CallFault::Write, 1, -1, -1, from(current_.pattern)};
        } else {
            return false;
        }
        return true;
    }

  private:
    // Lays text at the end of the area (readable bytes after its bound), at its start, or in its
    // middle, followed by its NUL if it has one and by copies of `around`.
    char *Put(GuardedMemory &area, const std::string &text, const std::string &around, bool at_end,
              bool at_start, std::size_t readable) {
        const std::size_t stored = StoredLength(subject_, text);
        char *start = at_end     ? area.end() - readable - stored
                      : at_start ? area.begin()
                                 : area.begin() + kAreaSize / 2;
        std::memcpy(start, text.data(), text.size());
        char *after = start + text.size();
        if (EndsAtNul(subject_)) {
            *after++ = '\0';
        }
        const std::size_t room = static_cast<std::size_t>(area.end() - after);
        FillWith(after, at_end ? readable : std::min<std::size_t>(room, 256), around);
        return start;
    }

    const Subject &subject_;
    GuardedMemory source_;
    GuardedMemory pattern_;
    routines::Search current_{};
    bool read_only_ = false;
};

// The bytes a watch probe watches for one bound, nearest first.
const char *WatchedByte(const Subject &subject, const routines::Search &s, Bound bound,
                        std::size_t distance) {
    switch (bound) {
        case Bound::PastSource: return BoundByte(subject, s.text, s.length) + distance;
        case Bound::PastPattern: return BoundByte(subject, s.pattern, s.patternLength) + distance;
        case Bound::BeforeSource: return s.text - distance;
        case Bound::BeforePattern: return s.pattern - distance;
    }
    return nullptr;
}

// Runs the routine once per group of watched bytes; the farthest distance read per bound.
bool MeasureExactly(const Subject &subject, Watchpoints &watch, const routines::Search &s,
                    std::size_t (&farthest)[kBounds], uintptr_t (&accessor)[kBounds]) {
    struct Watched {
        Bound bound;
        std::size_t distance;
    };
    std::vector<Watched> bytes;
    for (std::size_t b = 0; b < kBounds; ++b) {
        for (std::size_t d = 1; d <= kFarthestWatched; ++d) {
            bytes.push_back({static_cast<Bound>(b), d});
        }
        farthest[b] = 0;
        accessor[b] = 0;
    }
    const std::size_t slots = watch.slots();
    for (std::size_t first = 0; first < bytes.size(); first += slots) {
        const void *aim[Watchpoints::kMaxSlots] = {};
        for (std::size_t k = 0; k < slots && first + k < bytes.size(); ++k) {
            aim[k] = WatchedByte(subject, s, bytes[first + k].bound, bytes[first + k].distance);
        }
        if (!watch.Aim(aim)) {
            return false;
        }
        watch.Start();
        CallSubject(subject, s);
        watch.Stop();
        for (std::size_t k = 0; k < slots && first + k < bytes.size(); ++k) {
            if (watch.Hit(k)) {
                const Watched &w = bytes[first + k];
                std::size_t &far = farthest[static_cast<std::size_t>(w.bound)];
                if (w.distance > far) {
                    far = w.distance;
                    // A data watchpoint traps after the access: the byte before the address of
                    // the next instruction is the last of the one that made it.
                    const uintptr_t next = watch.FirstAccessor();
                    accessor[static_cast<std::size_t>(w.bound)] = next != 0 ? next - 1 : 0;
                }
            }
        }
    }
    return true;
}

bool IsPast(Bound bound) {
    return bound == Bound::PastSource || bound == Bound::PastPattern;
}

// Where the bound byte (a text's last byte or NUL) lies in its page: the probe's child sends it
// with each read it saw, for the block allowance and the containment of the read.
std::size_t OffsetInPage(const char *byte) {
    return reinterpret_cast<uintptr_t>(byte) % GuardedPageSize();
}

// Bytes past a bound byte at offset_in_page that stay inside its aligned block of that size.
std::size_t WithinBlock(std::size_t block, std::size_t offset_in_page) {
    return block - 1 - offset_in_page % block;
}

// Bytes past the bound byte of text that lie inside the first block bytes from its start: the
// first load of vector code, which is unaligned (the code checks that it stays in its page).
std::size_t WithinFirstLoad(const Subject &subject, std::size_t block, const std::string &text) {
    const std::size_t bound_offset =
        EndsAtNul(subject) ? text.size() : std::max<std::size_t>(text.size(), 1) - 1;
    return bound_offset < block ? block - 1 - bound_offset : 0;
}

// A read distance bytes past a bound byte at offset_in_page: which spans it stayed inside.
void Contain(BoundReach *reach, std::size_t distance, std::size_t offset_in_page) {
    reach->reads_seen = true;
    for (std::size_t k = 0; k + 1 < kContainments; ++k) {
        if (distance > WithinBlock(kContainmentBlock[k], offset_in_page)) {
            reach->stayed_inside[k] = false;
        }
    }
    if (distance > WithinBlock(GuardedPageSize(), offset_in_page)) {
        reach->stayed_inside[kContainments - 1] = false;
    }
}

void Observe(const Subject &subject, const Options &options, BoundReach *reach, const Probe &probe,
             Bound bound, std::size_t distance, bool by_watchpoint, std::size_t offset_in_page,
             uintptr_t instruction) {
    if (by_watchpoint) {
        reach->exact_reach = std::max(reach->exact_reach.value_or(0), distance);
    } else {
        reach->guard_reach = std::max(reach->guard_reach, distance);
    }
    std::size_t allowed = Allowed(subject, bound, probe.input);
    if (IsPast(bound)) {
        Contain(reach, distance, offset_in_page);
        if (options.may_read_within_block != 0) {
            const std::string &text =
                bound == Bound::PastSource ? probe.input.source : probe.input.pattern;
            allowed = std::max({allowed, WithinBlock(options.may_read_within_block, offset_in_page),
                                WithinFirstLoad(subject, options.may_read_within_block, text)});
        }
    }
    if (distance <= allowed) {
        return;
    }
    const std::size_t size = probe.input.source.size() + probe.input.pattern.size();
    if (reach->violation &&
        reach->violation->input.source.size() + reach->violation->input.pattern.size() <= size) {
        return;
    }
    reach->violation = ReachViolation{probe.input,   distance,    allowed, probe.readable,
                                      by_watchpoint, instruction, {}};
}

// The guard probes, then where the platform has watchpoints the watch probes; the outcome told
// how many of each and how the exact reach is taken, or why not.
std::vector<Probe> AllProbes(const Subject &subject, const Options &options,
                             ReachOutcome *outcome) {
    std::vector<Probe> probes = GuardProbes(subject);
    outcome->guard_probes = probes.size();
    std::string why_not;
    std::string masked_note;
    if (std::unique_ptr<Watchpoints> trial = Watchpoints::Open(&why_not)) {
        masked_note = MaskedAccessNote(*trial);
        outcome->watched = true;
    }
    if (!outcome->watched) {
        outcome->watch_note = why_not;
        return probes;
    }
    const std::vector<Probe> watch = WatchProbes(options.quick);
    outcome->watch_probes = watch.size();
    probes.insert(probes.end(), watch.begin(), watch.end());
    outcome->watch_note =
        std::string("hardware watchpoints (") + Watchpoints::How() + ") on each of the " +
        std::to_string(kFarthestWatched) + " bytes on both sides of each text, " +
        std::to_string(outcome->watch_probes) + " layouts (the source at start alignments 0 to " +
        std::to_string(WatchedAlignments(options.quick) - 1) + ")" + masked_note;
    return probes;
}

// The run of the probes: in the child each probe laid out, called and judged (case_call.h),
// then, for a watch probe, called once per group of watched bytes; a fault of the call reported
// as the read that crossed into a guard page, a write, or a crash elsewhere. In the checker each
// report and each lost probe goes into the outcome.
class ProbeRun {
  public:
    ProbeRun(const Subject &subject, const Options &options, const std::vector<Probe> &probes,
             ReachOutcome *outcome)
        : subject_(subject),
          options_(options),
          probes_(probes),
          outcome_(outcome),
          placement_(TextMargin(subject), EndsAtNul(subject)),
          call_(subject) {}

    void Call(std::size_t i) {
        const Probe &probe = probes_[i];
        if (probe.layout == Layout::Guard) {
            CallAgainstGuards(probe, i);
            return;
        }
        const routines::Search laid =
            placement_.Place(probe.input, static_cast<std::size_t>(probe.input.alignment),
                             static_cast<std::size_t>(probe.input.pattern_alignment));
        if (call_.Call(laid, i, PlacedRoom(TextMargin(subject_)))) {
            // A watchpoint cannot tell its writes from reads: a layout written to is not watched.
            ReportExactReach(laid, i);
        }
    }

    void OnFault(std::size_t i, int signal, uintptr_t address) const {
        if (call_.ReportFaultOfSecondCall(i, signal)) {
            return;
        }
        const bool guarded = probes_[i].layout == Layout::Guard && guards_;
        CallCheck write;
        if (guarded && FaultWasWrite() && guards_->WriteAt(address, &write)) {
            SendStepReport(BrokenCallReport(i, call_.expected(), call_.expected(), write));
            return;
        }
        Bound bound{};
        std::size_t distance = 0;
        if (guarded && (signal == SIGSEGV || signal == SIGBUS) &&
            guards_->Classify(address, &bound, &distance)) {
            SendStepReport(CrossingReport(i, signal, bound, distance));
            return;
        }
        StepReport report = call_.FaultReport(i, kCrashElsewhere, signal);
        report.values[1] = static_cast<int64_t>(address);
        SendStepReport(report);
    }

    void OnReport(const StepReport &report) {
        if (const std::optional<Failure> verdict = CaseCallFailure(report)) {
            Failure f = FailureOf(report.step, verdict->kind);
            f.actual = verdict->actual;
            f.broke = verdict->broke;
            KeepSmallest(&outcome_->failures, f);
            return;
        }
        switch (report.code) {
            case kCrossing: OnCrossing(report); break;
            case kOrigin:
                for (std::size_t b = 0; b < kBounds; ++b) {
                    origin_[b] = static_cast<uintptr_t>(report.values[b]);
                }
                break;
            case kExact: OnExact(report); break;
            default: OnCrashElsewhere(report);
        }
    }

    void OnLost(std::size_t i, LostHow how, int signal) {
        Failure f =
            FailureOf(i, how == LostHow::TimedOut ? FailureKind::TimedOut : FailureKind::Crash);
        f.signal = signal;
        if (how == LostHow::Died) {
            f.where = LostChildEnd(signal);
        }
        KeepSmallest(&outcome_->failures, f);
    }

  private:
    // The layouts right against a guard page are also the read-only pass: a write into the
    // texts faults there, one undone before the return included.
    void CallAgainstGuards(const Probe &probe, std::size_t i) {
        if (!guards_) {
            guards_ = std::make_unique<GuardLayout>(subject_);
        }
        const routines::Search laid = guards_->Lay(probe);
        guards_->SetReadOnly(probe.readable == 0);
        call_.Call(laid, i, guards_->Room());
        guards_->SetReadOnly(false);
    }

    // The exact reach of the laid-out search, sent as the reads' instructions (kOrigin) and then
    // the farthest distances with the bound bytes' offsets in their pages (kExact).
    void ReportExactReach(const routines::Search &laid, std::size_t i) {
        if (!watch_) {
            std::string ignored;
            watch_ = Watchpoints::Open(&ignored);
            if (watch_) {
                watch_->JudgeBy(TouchedByte);
            }
        }
        std::size_t farthest[kBounds];
        uintptr_t accessor[kBounds];
        if (!watch_ || !MeasureExactly(subject_, *watch_, laid, farthest, accessor)) {
            return;
        }
        StepReport report;
        report.step = i;
        report.code = kOrigin;
        for (std::size_t b = 0; b < kBounds; ++b) {
            report.values[b] = static_cast<int64_t>(accessor[b]);
        }
        SendStepReport(report);
        report.code = kExact;
        for (std::size_t b = 0; b < kBounds; ++b) {
            report.values[b] = static_cast<int64_t>(farthest[b]);
        }
        report.values[kBounds] =
            static_cast<int64_t>(OffsetInPage(BoundByte(subject_, laid.text, laid.length)));
        report.values[kBounds + 1] = static_cast<int64_t>(
            OffsetInPage(BoundByte(subject_, laid.pattern, laid.patternLength)));
        SendStepReport(report);
    }

    // A read that crossed into a guard page: the bound, the distance, the bound byte's offset in
    // its page and the faulting instruction.
    StepReport CrossingReport(std::size_t i, int signal, Bound bound, std::size_t distance) const {
        StepReport report;
        report.step = i;
        report.signal = signal;
        report.code = kCrossing;
        report.values[0] = static_cast<int64_t>(bound);
        report.values[1] = static_cast<int64_t>(distance);
        const routines::Search &s = guards_->current();
        report.values[2] = static_cast<int64_t>(OffsetInPage(
            bound == Bound::PastPattern ? BoundByte(subject_, s.pattern, s.patternLength)
                                        : BoundByte(subject_, s.text, s.length)));
        report.values[3] = static_cast<int64_t>(FaultInstruction());
        return report;
    }

    void OnCrossing(const StepReport &report) {
        const auto bound = static_cast<Bound>(report.values[0]);
        Observe(subject_, options_, &outcome_->bounds[static_cast<std::size_t>(bound)],
                probes_[report.step], bound, static_cast<std::size_t>(report.values[1]), false,
                static_cast<std::size_t>(report.values[2]),
                static_cast<uintptr_t>(report.values[3]));
    }

    void OnExact(const StepReport &report) {
        for (std::size_t b = 0; b < kBounds; ++b) {
            const auto bound = static_cast<Bound>(b);
            const auto distance = static_cast<std::size_t>(report.values[b]);
            outcome_->bounds[b].exact_reach =
                std::max(outcome_->bounds[b].exact_reach.value_or(0), distance);
            const std::size_t offset = static_cast<std::size_t>(
                report.values[kBounds + (bound == Bound::PastPattern ? 1 : 0)]);
            if (distance > 0) {
                Observe(subject_, options_, &outcome_->bounds[b], probes_[report.step], bound,
                        distance, true, offset, origin_[b]);
            }
        }
    }

    void OnCrashElsewhere(const StepReport &report) {
        Failure f = FailureOf(report.step, FailureKind::Crash);
        f.signal = report.signal;
        char where[48];
        std::snprintf(where, sizeof where, "at address %#llx",
                      static_cast<unsigned long long>(report.values[1]));
        f.where = where;
        KeepSmallest(&outcome_->failures, f);
    }

    Failure FailureOf(std::size_t i, FailureKind kind) const {
        Failure f;
        f.kind = kind;
        f.set = "read-reach layouts";
        f.input = probes_[i].input;
        f.expected = ExpectedAnswer(subject_, SearchOf(f.input));
        return f;
    }

    const Subject &subject_;
    const Options &options_;
    const std::vector<Probe> &probes_;
    ReachOutcome *outcome_;
    TextPlacement placement_;
    CaseCall call_;
    std::unique_ptr<GuardLayout> guards_;
    std::unique_ptr<Watchpoints> watch_;
    uintptr_t origin_[kBounds] = {};  // from the kOrigin report before each kExact
};

// The code at an instruction address by name: the routine itself with the offset into it, where
// its extent is exact (up to a bound, other code of the library may lie after the routine), else
// what the loaded libraries say of it.
std::string ReadOrigin(const Subject &subject, uintptr_t code) {
    const auto own = reinterpret_cast<uintptr_t>(subject.row.function);
    if (subject.code_size && !subject.code_size->at_most && code >= own &&
        code - own < subject.code_size->bytes) {
        return subject.symbol + " itself, at offset " + std::to_string(code - own);
    }
    return LibraryCodeAt(code);
}

// After the run: the code that made each bound's first read beyond it named, and an exact reach
// of 0 where the watchpoints ran and saw no read.
void NameOriginsAndSettle(const Subject &subject, ReachOutcome *outcome) {
    for (BoundReach &b : outcome->bounds) {
        if (b.violation && b.violation->instruction != 0) {
            b.violation->made_by = ReadOrigin(subject, b.violation->instruction);
        }
    }
    if (outcome->watched && outcome->watch_probes > 0) {
        for (BoundReach &b : outcome->bounds) {
            b.exact_reach = b.exact_reach.value_or(0);
        }
    }
}

}  // namespace

const char *BoundName(Bound bound) {
    switch (bound) {
        case Bound::PastSource: return "past the source's end";
        case Bound::PastPattern: return "past the pattern's end";
        case Bound::BeforeSource: return "before the source";
        case Bound::BeforePattern: return "before the pattern";
    }
    return "";
}

ReachOutcome RunReach(const Subject &subject, const Options &options, Progress *progress) {
    ReachOutcome outcome;
    const std::vector<Probe> probes = AllProbes(subject, options, &outcome);
    ProbeRun probe_run(subject, options, probes, &outcome);
    IsolatedRun run;
    run.count = probes.size();
    run.timeout_seconds = options.quick ? 1.0 : 2.0;
    run.run = [&](std::size_t i) { probe_run.Call(i); };
    run.on_fault = [&](std::size_t i, int signal, uintptr_t address) {
        probe_run.OnFault(i, signal, address);
    };
    run.on_report = [&](const StepReport &report) { probe_run.OnReport(report); };
    run.on_lost = [&](std::size_t i, LostHow how, int signal) { probe_run.OnLost(i, how, signal); };
    if (progress != nullptr) {
        run.on_progress = [&](std::size_t begun) {
            progress->Show("read reach", begun, probes.size());
        };
    }
    run.out_of_time = PastRunBudget;
    const IsolatedRunEnd end =
        RunBudgetSpent() ? IsolatedRunEnd{0, true, 0, true} : RunIsolated(run);
    NoteRunEnd(end);
    if (end.stopped) {
        outcome.not_run = probes.size() - end.last_step;
        outcome.out_of_time = end.out_of_time;
    }
    NameOriginsAndSettle(subject, &outcome);
    if (progress != nullptr) {
        progress->Clear();
    }
    return outcome;
}
