#include "phases/reach.h"

#include <cstring>
#include <memory>

#include "call/masked_access.h"
#include "call/masked_access_check.h"
#include "guarded_memory.h"
#include "guarded_pages.h"
#include "model.h"
#include "phases/placement.h"
#include "platform/fault_signals.h"
#include "platform/isolation.h"
#include "platform/read_only_pages.h"
#include "platform/read_origin.h"
#include "platform/watchpoints.h"

namespace {

enum ReportCode : uint32_t {
    kWrongResult = kWrongResultReport,
    kCrossing,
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

void FillWith(char *to, std::size_t count, const std::string &unit) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] = unit.empty() ? 'x' : unit[i % unit.size()];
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
    std::vector<Probe> probes = GuardProbes(subject);
    outcome.guard_probes = probes.size();

    std::string why_not;
    std::string masked_note;
    if (std::unique_ptr<Watchpoints> trial = Watchpoints::Open(&why_not)) {
        masked_note = MaskedAccessNote(*trial);
        outcome.watched = true;
    }
    if (outcome.watched) {
        std::vector<Probe> watch = WatchProbes(options.quick);
        outcome.watch_probes = watch.size();
        probes.insert(probes.end(), watch.begin(), watch.end());
        outcome.watch_note =
            std::string("hardware watchpoints (") + Watchpoints::How() + ") on each of the " +
            std::to_string(kFarthestWatched) + " bytes on both sides of each text, " +
            std::to_string(outcome.watch_probes) +
            " layouts (the source at start alignments 0 to " +
            std::to_string(WatchedAlignments(options.quick) - 1) + ")" + masked_note;
    } else {
        outcome.watch_note = why_not;
    }

    const double timeout = options.quick ? 1.0 : 2.0;
    TextPlacement placement(TextMargin(subject), EndsAtNul(subject));
    std::unique_ptr<GuardLayout> guards;
    std::unique_ptr<Watchpoints> watch;
    routines::Search current{};
    int64_t expected = 0;

    IsolatedRun run;
    run.count = probes.size();
    run.timeout_seconds = timeout;
    run.run = [&](std::size_t i) {
        const Probe &probe = probes[i];
        if (probe.layout == Layout::Guard) {
            if (!guards) {
                guards = std::make_unique<GuardLayout>(subject);
            }
            current = guards->Lay(probe);
        } else {
            current = placement.Place(probe.input, static_cast<std::size_t>(probe.input.alignment),
                                      static_cast<std::size_t>(probe.input.pattern_alignment));
        }
        expected = ExpectedAnswer(subject, current);
        if (probe.layout == Layout::Guard) {
            // The layouts right against a guard page are also the read-only pass: a write
            // into the texts faults there, one undone before the return included.
            const bool read_only = probe.readable == 0;
            guards->SetReadOnly(read_only);
            CallAndCheck(subject, current, i, expected, guards->Room());
            guards->SetReadOnly(false);
        } else if (!CallAndCheck(subject, current, i, expected, PlacedRoom(TextMargin(subject)))) {
            return;  // a watchpoint cannot tell its writes from reads: this layout is not watched
        }
        if (probe.layout == Layout::Watch) {
            if (!watch) {
                std::string ignored;
                watch = Watchpoints::Open(&ignored);
                if (watch) {
                    watch->JudgeBy(TouchedByte);
                }
            }
            std::size_t farthest[kBounds];
            uintptr_t accessor[kBounds];
            if (watch && MeasureExactly(subject, *watch, current, farthest, accessor)) {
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
                report.values[kBounds] = static_cast<int64_t>(
                    OffsetInPage(BoundByte(subject, current.text, current.length)));
                report.values[kBounds + 1] = static_cast<int64_t>(
                    OffsetInPage(BoundByte(subject, current.pattern, current.patternLength)));
                SendStepReport(report);
            }
        }
    };
    run.on_fault = [&](std::size_t i, int signal, uintptr_t address) {
        if (ReportFaultOfSecondCall(i, signal, expected)) {
            return;
        }
        CallCheck write;
        if (probes[i].layout == Layout::Guard && guards && FaultWasWrite() &&
            guards->WriteAt(address, &write)) {
            SendStepReport(BrokenCallReport(i, expected, expected, write));
            return;
        }
        StepReport report;
        report.step = i;
        report.signal = signal;
        Bound bound{};
        std::size_t distance = 0;
        if (probes[i].layout == Layout::Guard && (signal == SIGSEGV || signal == SIGBUS) &&
            guards && guards->Classify(address, &bound, &distance)) {
            report.code = kCrossing;
            report.values[0] = static_cast<int64_t>(bound);
            report.values[1] = static_cast<int64_t>(distance);
            const routines::Search &s = guards->current();
            report.values[2] = static_cast<int64_t>(OffsetInPage(
                bound == Bound::PastPattern ? BoundByte(subject, s.pattern, s.patternLength)
                                            : BoundByte(subject, s.text, s.length)));
            report.values[3] = static_cast<int64_t>(FaultInstruction());
        } else {
            report.code = kCrashElsewhere;
            report.values[0] = expected;
            report.values[1] = static_cast<int64_t>(address);
        }
        SendStepReport(report);
    };
    const auto failure_of = [&](std::size_t i, FailureKind kind) {
        Failure f;
        f.kind = kind;
        f.set = "read-reach layouts";
        f.input = probes[i].input;
        f.expected = ExpectedAnswer(subject, SearchOf(f.input));
        return f;
    };
    uintptr_t origin[kBounds] = {};  // from the kOrigin report before each kExact
    run.on_report = [&](const StepReport &report) {
        const Probe &probe = probes[report.step];
        switch (report.code) {
            case kWrongResult: {
                Failure f = failure_of(report.step, FailureKind::WrongResult);
                f.actual = report.values[1];
                KeepSmallest(&outcome.failures, f);
                break;
            }
            case kBrokenCallReport: {
                const Failure broken = BrokenCallFailure(report);
                Failure f = failure_of(report.step, FailureKind::BrokenCall);
                f.actual = broken.actual;
                f.broke = broken.broke;
                KeepSmallest(&outcome.failures, f);
                break;
            }
            case kCrossing: {
                const auto bound = static_cast<Bound>(report.values[0]);
                Observe(subject, options, &outcome.bounds[static_cast<std::size_t>(bound)], probe,
                        bound, static_cast<std::size_t>(report.values[1]), false,
                        static_cast<std::size_t>(report.values[2]),
                        static_cast<uintptr_t>(report.values[3]));
                break;
            }
            case kOrigin:
                for (std::size_t b = 0; b < kBounds; ++b) {
                    origin[b] = static_cast<uintptr_t>(report.values[b]);
                }
                break;
            case kExact:
                for (std::size_t b = 0; b < kBounds; ++b) {
                    const auto bound = static_cast<Bound>(b);
                    const auto distance = static_cast<std::size_t>(report.values[b]);
                    outcome.bounds[b].exact_reach =
                        std::max(outcome.bounds[b].exact_reach.value_or(0), distance);
                    const std::size_t offset = static_cast<std::size_t>(
                        report.values[kBounds + (bound == Bound::PastPattern ? 1 : 0)]);
                    if (distance > 0) {
                        Observe(subject, options, &outcome.bounds[b], probe, bound, distance, true,
                                offset, origin[b]);
                    }
                }
                break;
            default: {
                Failure f = failure_of(report.step, FailureKind::Crash);
                f.signal = report.signal;
                char where[48];
                std::snprintf(where, sizeof where, "at address %#llx",
                              static_cast<unsigned long long>(report.values[1]));
                f.where = where;
                KeepSmallest(&outcome.failures, f);
            }
        }
    };
    run.on_lost = [&](std::size_t i, LostHow how, int signal) {
        Failure f =
            failure_of(i, how == LostHow::TimedOut ? FailureKind::TimedOut : FailureKind::Crash);
        f.signal = signal;
        if (how == LostHow::Died) {
            f.where = LostChildEnd(signal);
        }
        KeepSmallest(&outcome.failures, f);
    };
    if (progress != nullptr) {
        run.on_progress = [&](std::size_t begun) {
            progress->Show("read reach", begun, probes.size());
        };
    }
    const IsolatedRunEnd end = RunIsolated(run);
    if (end.stopped) {
        outcome.not_run = probes.size() - end.last_step;
    }
    for (BoundReach &b : outcome.bounds) {
        if (b.violation && b.violation->instruction != 0) {
            b.violation->made_by = ReadOrigin(subject, b.violation->instruction);
        }
    }
    if (outcome.watched && outcome.watch_probes > 0) {
        for (BoundReach &b : outcome.bounds) {
            b.exact_reach = b.exact_reach.value_or(0);
        }
    }
    if (progress != nullptr) {
        progress->Clear();
    }
    return outcome;
}
