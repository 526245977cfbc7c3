// The report on standard output.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "check_result.h"
#include "failure_input.h"
#include "phases/placement.h"
#include "phases/run_budget.h"
#include "platform/isolation.h"
#include "report_words.h"
#include "show_input.h"

namespace {

// A phase that ended early: each of its steps lost is a failure of the report.
constexpr const char *kStopped = "stopped after repeated time-outs or ended processes";

std::string ShowText(const char *label, const std::string &text) {
    return Format("    %-8s(%s): %s\n", label, Bytes(text.size()).c_str(), HexBytes(text).c_str()) +
           "              \"" + EscapedText(text) + "\"\n";
}

// Where a text of length bytes laid at offset into a page lies against the page's ends, when it
// is near one or crosses one (empty otherwise, and when no offset was recorded).
std::string PagePlaceWords(int offset, std::size_t length) {
    if (offset < 0) {
        return "";
    }
    const auto at = static_cast<std::size_t>(offset);
    const std::size_t to_end = kPlacementPage - at;
    if (at == 0) {
        return "starts a page";
    }
    if (length > to_end) {
        return "crosses a page's end " + Bytes(to_end) + " in";
    }
    if (length == to_end) {
        return "ends at a page's end";
    }
    if (to_end <= 64) {
        return "starts " + Bytes(to_end) + " before a page's end";
    }
    return "";
}

// What a broken call answered (unless a fault stopped it first) and what it broke.
std::string BrokenCallLines(const Subject &subject, const Failure &f) {
    std::string out;
    const bool answered = !(f.broke.fault == CallFault::Write && f.broke.before < 0) &&
                          !(f.broke.fault == CallFault::UpperHalves && f.broke.detail != 0);
    if (answered) {
        out += "    expected " + ResultText(subject, f.expected) + ", got " +
               ResultText(subject, f.actual) + "\n";
    }
    return out + "    but: " + CallFaultText(subject, f.broke, f.input) + "\n";
}

std::string ShowFailure(const Subject &subject, const Failure &f, const std::string &file) {
    std::string out = Format("  First %s (%s), the smallest input found:\n",
                             FailureKindName(f.kind), f.set.c_str());
    const bool whole = PrintedWhole(f.input);
    if (whole) {
        out += ShowText("source", f.input.source);
        out += ShowText("pattern", f.input.pattern);
    } else {
        out += InputWindow(subject, f);
    }
    const std::string expected = ResultText(subject, f.expected);
    switch (f.kind) {
        case FailureKind::WrongResult:
            out += "    expected " + expected + ", got " + ResultText(subject, f.actual) + "\n";
            break;
        case FailureKind::Crash:
            // Without a signal the process ended of itself (exit in the routine): no signal named.
            out += f.signal == 0 ? Format("    expected %s, got no answer: %s\n", expected.c_str(),
                                          LostChildEnd(0))
                                 : Format("    expected %s, got %s %s\n", expected.c_str(),
                                          SignalName(f.signal), f.where.c_str());
            break;
        case FailureKind::TimedOut:
            out +=
                "    expected " + expected + ", got no answer: the call did not return in time\n";
            break;
        case FailureKind::BrokenCall: out += BrokenCallLines(subject, f); break;
    }
    if (!f.repeated) {
        out += Format(
            "    the failure did not repeat when the call was made again alone: the routine keeps "
            "state between calls (it failed on call %zu of its worker)\n",
            f.worker_call);
    }
    if (f.input.alignment >= 0) {
        out += Format(
            "    (the source laid %d bytes past a 64-byte boundary, the pattern %d bytes past "
            "one)\n",
            f.input.alignment, std::max(f.input.pattern_alignment, 0));
    }
    const std::string source_page = PagePlaceWords(f.input.page_offset, f.input.source.size());
    const std::string pattern_page =
        PagePlaceWords(f.input.pattern_page_offset, f.input.pattern.size());
    if (!source_page.empty() || !pattern_page.empty()) {
        out += "    (" + (source_page.empty() ? std::string() : "the source " + source_page) +
               (source_page.empty() || pattern_page.empty() ? "" : "; ") +
               (pattern_page.empty() ? std::string() : "the pattern " + pattern_page) + ")\n";
    }
    const std::string note =
        f.kind == FailureKind::BrokenCall ? " /* " + CallFaultNote(f.broke) + " */" : "";
    if (whole) {
        out += "    C: " + ReproducingCall(subject, f.input, f.expected) + note + "\n";
    } else if (file.empty()) {
        out += "    (the whole input could not be written to a file)\n";
    } else {
        out += "    The whole input is in " + file + ": the source's " +
               Bytes(f.input.source.size()) + ", then the pattern's " +
               Bytes(f.input.pattern.size()) + ".\n";
        out += "    C: " + CallReadingFile(subject, f, file) + note + "\n";
    }
    return out;
}

std::string Declared(const Subject &subject, Bound bound) {
    const routines::Routine &row = subject.row;
    switch (bound) {
        case Bound::PastSource: return std::to_string(row.readsPastSource);
        case Bound::PastPattern:
            return row.readsPatternStorage == 0
                       ? std::to_string(row.readsPastPattern)
                       : std::to_string(row.readsPastPattern) + ", storage " +
                             std::to_string(row.readsPatternStorage);
        default: return "none";
    }
}

// The declared column: the bound, and the block allowance where one was declared.
std::string DeclaredWithBlock(const CheckResult &result, Bound bound) {
    const std::size_t block = result.options->may_read_within_block;
    const bool past = bound == Bound::PastSource || bound == Bound::PastPattern;
    return Declared(*result.subject, bound) +
           (past && block != 0 ? ", block " + std::to_string(block) : std::string());
}

std::string Reach(std::size_t distance) {
    if (distance == 0) {
        return "none";
    }
    return distance >= kFarthestWatched ? Bytes(distance) + " or more" : Bytes(distance);
}

std::string SeenBy(const Subject &subject, Bound bound, const ReachViolation &v) {
    if (v.by_watchpoint) {
        return "a watchpoint";
    }
    if (bound == Bound::BeforeSource || bound == Bound::BeforePattern) {
        return std::string("a guard page right ") + BoundName(bound);
    }
    const std::string where = BoundLabel(subject, bound).substr(std::strlen("past "));
    return v.readable == 0 ? "a guard page right after " + where
                           : Format("a guard page %s after ", Bytes(v.readable).c_str()) + where;
}

// For each bound past a text: whether every read seen there stayed inside the aligned blocks and
// the page that hold the text's last byte.
std::string ShowContainment(const Subject &subject, const ReachOutcome &reach) {
    std::string out;
    for (Bound bound : {Bound::PastSource, Bound::PastPattern}) {
        const BoundReach &r = reach.bounds[static_cast<std::size_t>(bound)];
        if (!r.reads_seen) {
            continue;
        }
        const auto yes = [&](std::size_t k) { return r.stayed_inside[k] ? "yes" : "no"; };
        std::string blocks;
        for (std::size_t k = 0; k + 1 < kContainments; ++k) {
            blocks += Format("%zu-byte block %s, ", kContainmentBlock[k], yes(k));
        }
        out += Format("  Reads %s stayed inside its aligned %spage %s%s\n",
                      BoundLabel(subject, bound).c_str(), blocks.c_str(), yes(kContainments - 1),
                      r.stayed_inside[kContainments - 1] ? " (they cannot fault)" : "");
    }
    return out;
}

// "12 run and passed, 30 not run: the run's time (--max-time) ran out".
std::string CutSetText(const SetOutcome &set) {
    const std::size_t run = set.count - set.not_run;
    if (run == 0) {
        return "not run: the run's time (--max-time) ran out";
    }
    return Format("%zu run and %s, %zu not run: the run's time (--max-time) ran out", run,
                  set.failed == 0 ? "passed" : Format("%zu FAILED", set.failed).c_str(),
                  set.not_run);
}

// Why a run without a failure is not a pass: its time ran out, at the slowest pace of its sets.
std::string CutShortText(const CheckResult &result) {
    double slowest = 0;
    for (const SetOutcome &set : result.correctness.sets) {
        const std::size_t run = set.count - set.not_run;
        if (run != 0) {
            slowest = std::max(
                slowest, static_cast<double>(set.microseconds) * 1e-6 / static_cast<double>(run));
        }
    }
    std::string text = Format(
        "the run's time (--max-time %llu s) ran out before every case was run: the cases run "
        "passed",
        static_cast<unsigned long long>(RunBudgetSeconds()));
    if (slowest > 0) {
        text += Format("; the routine is slow: %.3g ms a case", slowest * 1e3);
    }
    return text;
}

std::string ShowReach(const CheckResult &result) {
    const Subject &subject = *result.subject;
    const ReachOutcome &reach = result.reach;
    std::string out = "\nRead reach (" + Counted(reach.guard_probes, "layout", "layouts") +
                      " against guard pages";
    out += reach.watched ? Format(", %zu watched", reach.watch_probes) : std::string();
    out += reach.not_run == 0  ? std::string(")\n")
           : reach.out_of_time ? Format("; cut short by --max-time, %zu not run)\n", reach.not_run)
                               : Format("; %s, %zu not run)\n", kStopped, reach.not_run);
    for (std::size_t b = 0; b < kBounds; ++b) {
        const auto bound = static_cast<Bound>(b);
        const BoundReach &r = reach.bounds[b];
        const std::string exact = r.exact_reach ? Reach(*r.exact_reach) : "not measured";
        out += Format("  %-24s guard pages: %-9s exact: %-14s declared: %-10s %s\n",
                      BoundLabel(subject, bound).c_str(), Reach(r.guard_reach).c_str(),
                      exact.c_str(), DeclaredWithBlock(result, bound).c_str(),
                      r.violation ? "READ BEYOND" : "within");
    }
    out += ShowContainment(subject, reach);
    out +=
        "  A guard page sees only the reads that cross into it: a read that stays inside a\n"
        "  readable page is not seen by it.\n";
    if (reach.watched) {
        out += "  Exact reach: " + reach.watch_note + ".\n";
    } else {
        out += "  The exact reach, reads inside a page included, was not measured: " +
               reach.watch_note + ".\n";
    }
    for (std::size_t b = 0; b < kBounds; ++b) {
        const BoundReach &r = reach.bounds[b];
        if (!r.violation) {
            continue;
        }
        const ReachViolation &v = *r.violation;
        out += Format("  First read beyond the declared bounds: %s %s (allowed %s), seen by %s\n",
                      Bytes(v.distance).c_str(), BoundLabel(subject, static_cast<Bound>(b)).c_str(),
                      std::to_string(v.allowed).c_str(),
                      SeenBy(subject, static_cast<Bound>(b), v).c_str());
        if (!v.made_by.empty()) {
            out += "    The read was made by " + v.made_by + ".\n";
        }
        out += ShowText("source", v.input.source);
        out += ShowText("pattern", v.input.pattern);
    }
    return out;
}

std::string ShowSpeed(const CheckResult &result) {
    const SpeedOutcome &speed = *result.speed;
    std::string out = Format(
        "\nSpeed (cycles per call: serialised time-stamp counter, empty loop taken off; the "
        "mean of the\n  middle half of %zu rounds, each measurement set against the other "
        "routines' in its round,\n  and the least; every routine measured once in each round, "
        "back to back, in an order drawn\n  afresh; each routine called through one adapter "
        "call, the same for all. A difference no\n  larger than the spread from least to mean is "
        "noise)\n",
        speed.repeats);
    if (speed.real_text_window != 0) {
        out += Format(
            "  (--quick: each real text timed on a window of %zu KiB from its middle, in "
            "measurements of\n  a quarter of the cycles; a run without --quick times the real "
            "texts' first %zu MiB)\n",
            speed.real_text_window >> 10, kRealTextTimed >> 20);
    }
    for (const SpeedRow &row : speed.rows) {
        const std::string cut = row.rounds != 0 && row.rounds < speed.repeats
                                    ? Format(", %zu rounds", row.rounds)
                                    : std::string();
        out += Format("  %s, %s looked at%s\n", row.name.c_str(), Bytes(row.bytes).c_str(),
                      cut.c_str());
        uint32_t best = UINT32_MAX;
        for (std::size_t i = 0; i < row.cycles.size(); ++i) {
            if (row.cycles[i]) {
                best =
                    std::min(best, std::max<uint32_t>(row.middle[i].value_or(*row.cycles[i]), 1));
            }
        }
        for (std::size_t i = 0; i < speed.contenders.size(); ++i) {
            const auto &c = row.cycles[i];
            if (!c) {
                const std::string why =
                    row.broke[i]   ? std::string("broken call, not timed")
                    : row.slow[i]  ? Format("slower than %llu cycles per byte: not timed further",
                                            static_cast<unsigned long long>(kSlowCyclesPerByte))
                    : row.right[i] ? std::string("not timed")
                                   : std::string("wrong result, not timed");
                out += Format("    %-22s %s\n", speed.contenders[i].c_str(), why.c_str());
                continue;
            }
            // The figure is the middle mean; the least shows how far the rounds spread below it.
            const uint32_t figure = row.middle[i].value_or(*c);
            const uint32_t least = std::min(*c, figure);
            out += Format(
                "    %-22s %10u cycles %8.3f per byte %7.2f x best   least %u (-%.1f %%)\n",
                speed.contenders[i].c_str(), figure,
                static_cast<double>(figure) /
                    static_cast<double>(std::max<std::size_t>(row.bytes, 1)),
                static_cast<double>(std::max<uint32_t>(figure, 1)) / best, least,
                100.0 * (static_cast<double>(figure) - least) / std::max<uint32_t>(figure, 1));
        }
    }
    if (!speed.missing_texts.empty()) {
        out += "  Real texts not installed (compare/make_texts.sh makes them):\n";
        for (const std::string &path : speed.missing_texts) {
            out += "    " + path + "\n";
        }
    }
    return out;
}

// This run beside the earlier one (baseline.h).
std::string ShowBaseline(const BaselineComparison &b) {
    std::string out = "\nAgainst the earlier run in " + b.file + ": " + b.earlier + "\n";
    for (const std::string &d : b.differences) {
        out += "  Not alike: " + d + "\n";
    }
    if (!b.texts.empty()) {
        out += Format(
            "  Speed: the routine's figure relative to the other routines' in each run, this run "
            "over the\n  earlier. Beyond the spread: the middle halves of the two runs' rounds "
            "(shown as shares of\n  the earlier run's figure) are apart, and the ratio is "
            "beyond three times %.1f %%, the typical\n  move of the other routines, unchanged "
            "code, between the two runs\n",
            (b.between_runs - 1) * 100);
    }
    for (const TextAgainstBaseline &t : b.texts) {
        out += Format("    %-52s %6.3f  %+6.1f %%  %-18s earlier %s, now %s\n", t.text.c_str(),
                      t.ratio, (t.ratio - 1) * 100,
                      t.beyond ? "beyond the spread" : "within the spread",
                      PercentRange(t.earlier_lower, t.earlier_upper).c_str(),
                      PercentRange(t.now_lower, t.now_upper).c_str());
        if (!t.note.empty()) {
            out += "      (" + t.note + ")\n";
        }
    }
    if (b.changed.empty()) {
        out += "  Correctness and reach: as before\n";
    }
    for (const std::string &c : b.changed) {
        out += "  Changed: " + c + "\n";
    }
    return out + "  Against the earlier run: " + b.verdict + "\n";
}

}  // namespace

std::string BoundLabel(const Subject &subject, Bound bound) {
    const char *end = EndsAtNul(subject) ? "NUL" : "end";
    switch (bound) {
        case Bound::PastSource: return std::string("past the source's ") + end;
        case Bound::PastPattern: return std::string("past the pattern's ") + end;
        default: return BoundName(bound);
    }
}

std::string TextReport(const CheckResult &result, const std::string &version) {
    const Subject &subject = *result.subject;
    const routines::Routine &row = subject.row;
    std::string out = Format(
        "searchcheck %s: %s from %s, called like %s\n", version.c_str(), subject.symbol.c_str(),
        (subject.loaded_from.empty() ? subject.library : subject.loaded_from).c_str(),
        subject.like.c_str());
    out += Format(
        "Declared reads: %s %s, %s %s, the first %s of the pattern's storage; nothing before "
        "either text.\n",
        Bytes(row.readsPastSource).c_str(), BoundLabel(subject, Bound::PastSource).c_str(),
        Bytes(row.readsPastPattern).c_str(), BoundLabel(subject, Bound::PastPattern).c_str(),
        Bytes(row.readsPatternStorage).c_str());
    if (result.options->may_read_within_block != 0) {
        out += Format(
            "Declared as well: reads past either text's %s inside the aligned %zu-byte block that "
            "holds it.\n",
            EndsAtNul(subject) ? "NUL" : "last byte", result.options->may_read_within_block);
    }

    out += "\nCorrectness\n";
    for (const SetOutcome &set : result.correctness.sets) {
        std::string verdict = set.failed == 0 ? "passed" : Format("%zu FAILED", set.failed);
        if (set.stopped) {
            verdict += Format(", %s (%zu not run)", kStopped, set.not_run);
        } else if (set.out_of_time) {
            verdict = CutSetText(set);
        }
        out += Format("  %-62s %7zu %-6s %s\n", set.name.c_str(), set.count,
                      set.count == 1 ? "case" : "cases", verdict.c_str());
    }
    for (const Failure &f : result.AllFailures()) {
        out += ShowFailure(subject, f, result.failure_files[static_cast<std::size_t>(f.kind)]);
    }
    out += ShowReach(result);
    if (result.speed) {
        out += ShowSpeed(result);
    }
    out += "\nCode size of " + subject.symbol + ": " +
           (subject.code_size
                ? std::string(subject.code_size->at_most ? "at most " : "") +
                      Bytes(subject.code_size->bytes) + " (" + subject.code_size->from + ")"
                : std::string("not known")) +
           "\n";
    if (result.baseline) {
        out += ShowBaseline(*result.baseline);
    }
    std::string verdict;
    if (!result.AllFailures().empty()) {
        verdict = "a check failed";
    }
    if (!result.reach.within()) {
        verdict += std::string(verdict.empty() ? "" : "; ") + "it reads beyond its declared bounds";
    }
    if (verdict.empty() && result.cut_short()) {
        out += "\nResult: INCOMPLETE: " + CutShortText(result) + "\n";
        return out;
    }
    out += "\nResult: " + (verdict.empty() ? std::string("passed") : "FAILED: " + verdict) + "\n";
    return out;
}
