// The HTML page of --html. Every text that comes from the run (the routine's inputs, the library's
// path, the symbol, a text's name) goes through HtmlEscaped; an input's bytes are shown as hex and
// as an escaped C string, so that no byte reaches the page as itself but printable ASCII.
//
// The map of reads draws, for each of the two texts, the kFarthestWatched bytes before it and past
// its end as a strip of cells: the bytes declared readable, those read (within or beyond what was
// declared) and those left unread, as far as the read-reach phase saw them (the watchpoints' exact
// reach where measured, else the farthest read a guard page saw). The speed chart draws each
// contender's figure (the mean of the middle half) as a bar and the spread of its rounds, from the
// least to the median or the figure, whichever is larger, as a whisker. Against an earlier run
// (--baseline), each text's figure of the earlier run and of this one, both as shares of the
// earlier run's, are two bars side by side, each with its middle half as a whisker; every text's
// bars share one scale.
#include "report_html.h"

#include <algorithm>
#include <cstdio>

#include "failure_input.h"
#include "platform/isolation.h"
#include "report_words.h"
#include "routine_table.h"
#include "show_input.h"

namespace {

// One byte cell of the map, in pixels, and the box that stands for the text between its strips.
constexpr int kCell = 6;
constexpr int kTextBox = 84;
constexpr int kStripHeight = 22;

constexpr const char *kStyle = R"(
body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #222; max-width: 1100px; }
h1 { font-size: 1.3em; } h2 { font-size: 1.1em; margin-top: 1.6em; }
.verdict { font-size: 1.2em; font-weight: bold; padding: 0.4em 0.8em; display: inline-block; }
.verdict.passed { background: #d8f0d8; } .verdict.failed { background: #f6d0d0; }
table { border-collapse: collapse; } td, th { padding: 2px 8px; text-align: left; }
code, pre { font: 12px monospace; white-space: pre-wrap; word-break: break-all; }
.failure { border-left: 4px solid #c33; padding-left: 0.8em; margin: 1em 0; }
.legend span { display: inline-block; width: 12px; height: 12px; margin: 0 4px 0 12px; }
rect.unread { fill: #e4e4e4; } rect.allowed { fill: #cfe8cf; } rect.read { fill: #3a9a3a; }
rect.beyond { fill: #d22; } rect.text { fill: #8aa8d8; }
rect.bar { fill: #9bb; } rect.bar.subject { fill: #3a6ea5; } line.whisker { stroke: #222; }
rect.earlier { fill: #9bb; } rect.now { fill: #3a6ea5; } tr.baseline-row.beyond { background: #fbe3c8; }
svg text { font: 11px sans-serif; }
)";

std::string Svg(int width, int height, const std::string &body, const std::string &label) {
    return Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" ", width,
                  height) +
           "role=\"img\" aria-label=\"" + HtmlEscaped(label) + "\">" + body + "</svg>\n";
}

std::string Rect(int x, int y, int w, int h, const char *cls, const std::string &title) {
    return Format("<rect class=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\">", cls, x, y, w,
                  h) +
           "<title>" + HtmlEscaped(title) + "</title></rect>";
}

std::string SvgText(int x, int y, const std::string &text, const char *anchor = "start") {
    return Format("<text x=\"%d\" y=\"%d\" text-anchor=\"%s\">", x, y, anchor) + HtmlEscaped(text) +
           "</text>";
}

std::string InputRows(const std::string &label, const std::string &bytes) {
    return "<tr><th>" + label + "</th><td>" + Bytes(bytes.size()) + "</td><td><code>" +
           HtmlEscaped(HexBytes(bytes)) + "</code></td><td><code>\"" +
           HtmlEscaped(EscapedText(bytes)) + "\"</code></td></tr>\n";
}

std::string InputTable(const TextCase &input) {
    return "<table class=\"input\">" + InputRows("source", input.source) +
           InputRows("pattern", input.pattern) + "</table>\n";
}

std::string FailureSection(const Subject &subject, const Failure &f, const std::string &file) {
    std::string out = "<div class=\"failure\"><h3>" + HtmlEscaped(FailureKindName(f.kind)) + " (" +
                      HtmlEscaped(f.set) + ")</h3>\n";
    const bool whole = PrintedWhole(f.input);
    out +=
        whole ? InputTable(f.input) : "<pre>" + HtmlEscaped(InputWindow(subject, f)) + "</pre>\n";
    std::string got;
    switch (f.kind) {
        case FailureKind::WrongResult: got = ResultText(subject, f.actual); break;
        case FailureKind::Crash:
            got = f.signal == 0 ? std::string(LostChildEnd(0))
                                : std::string(SignalName(f.signal)) + " " + f.where;
            break;
        case FailureKind::TimedOut: got = "no answer: the call did not return in time"; break;
        case FailureKind::BrokenCall:
            got =
                ResultText(subject, f.actual) + ", but " + CallFaultText(subject, f.broke, f.input);
            break;
    }
    out += "<p>expected <code>" + HtmlEscaped(ResultText(subject, f.expected)) +
           "</code>, got <code>" + HtmlEscaped(got) + "</code></p>\n";
    const std::string call = whole          ? ReproducingCall(subject, f.input, f.expected)
                             : file.empty() ? std::string()
                                            : CallReadingFile(subject, f, file);
    if (!call.empty()) {
        out += "<p>C: <code>" + HtmlEscaped(call) + "</code></p>\n";
    }
    return out + "</div>\n";
}

// The bytes declared readable at a bound, at their most: past the pattern, those of its storage
// for the shortest pattern.
std::size_t DeclaredBytes(const Subject &subject, Bound bound) {
    switch (bound) {
        case Bound::PastSource: return subject.row.readsPastSource;
        case Bound::PastPattern: return routines::PatternReadableAfter(subject.row, 0);
        default: return 0;
    }
}

// The bytes the phase saw read at a bound: the exact reach where measured, else the guard pages'.
std::size_t SeenReach(const BoundReach &r) {
    return std::max(r.exact_reach.value_or(0), r.guard_reach);
}

// One strip of kFarthestWatched cells at x, the byte at distance d (1 = next to the text) drawn
// toward the text's side when before it.
std::string Strip(const Subject &subject, const ReachOutcome &reach, Bound bound, int x, int y,
                  bool before) {
    const BoundReach &r = reach.bounds[static_cast<std::size_t>(bound)];
    const std::size_t read = SeenReach(r);
    const std::size_t declared = DeclaredBytes(subject, bound);
    std::string out;
    for (std::size_t d = 1; d <= kFarthestWatched; ++d) {
        const int slot = static_cast<int>(before ? kFarthestWatched - d : d - 1);
        // A read past the declared bytes at a bound without a violation was allowed by the
        // aligned block it stayed in.
        const bool beyond = d > declared && r.violation;
        const char *cls = d <= read       ? (beyond ? "beyond" : "read")
                          : d <= declared ? "allowed"
                                          : "unread";
        const std::string what = d <= read       ? (beyond ? "read, BEYOND" : "read, allowed")
                                 : d <= declared ? "declared, not read"
                                                 : "not read";
        out += Rect(x + slot * kCell, y, kCell - 1, kStripHeight, cls,
                    Bytes(d) + " " + BoundLabel(subject, bound) + ": " + what);
    }
    return out;
}

std::string ReachText(const BoundReach &r) {
    const std::size_t seen = SeenReach(r);
    if (seen == 0) {
        return "none";
    }
    return seen >= kFarthestWatched ? Bytes(seen) + " or more" : Bytes(seen);
}

std::string ReachSection(const CheckResult &result) {
    const Subject &subject = *result.subject;
    const ReachOutcome &reach = result.reach;
    std::string out = "<section id=\"reach-map\"><h2>Bytes read around each text</h2>\n";
    const std::string method =
        Counted(reach.guard_probes, "layout", "layouts") + " against guard pages" +
        (reach.watched ? Format(", %zu watched: ", reach.watch_probes) + reach.watch_note
                       : "; the exact reach was not measured: " + reach.watch_note +
                             " (a guard page sees only reads that cross into it)");
    out += "<p>" + HtmlEscaped(method) + ".</p>\n";
    out +=
        "<p class=\"legend\"><span style=\"background:#3a9a3a\"></span>read, allowed"
        "<span style=\"background:#d22\"></span>read beyond the declared bounds"
        "<span style=\"background:#cfe8cf\"></span>declared, not read"
        "<span style=\"background:#e4e4e4\"></span>not read</p>\n";
    if (result.options->may_read_within_block != 0) {
        out += Format(
            "<p>Declared as well: reads past either text's end inside its aligned %zu-byte block "
            "(not drawn: it depends on where the text lies).</p>\n",
            result.options->may_read_within_block);
    }
    const int strip = static_cast<int>(kFarthestWatched) * kCell;
    const int width = 2 * strip + kTextBox + 8;
    const struct {
        const char *name;
        Bound before, past;
    } texts[] = {{"source", Bound::BeforeSource, Bound::PastSource},
                 {"pattern", Bound::BeforePattern, Bound::PastPattern}};
    for (const auto &t : texts) {
        const BoundReach &before = reach.bounds[static_cast<std::size_t>(t.before)];
        const BoundReach &past = reach.bounds[static_cast<std::size_t>(t.past)];
        std::string body = Strip(subject, reach, t.before, 0, 16, true);
        body +=
            Rect(strip + 4, 12, kTextBox, kStripHeight + 8, "text", std::string("the ") + t.name);
        body += SvgText(strip + 4 + kTextBox / 2, 32, t.name, "middle");
        body += Strip(subject, reach, t.past, strip + kTextBox + 8, 16, false);
        body += SvgText(0, 10, Format("%zu bytes before", kFarthestWatched));
        body += SvgText(width, 10, Format("%zu bytes past", kFarthestWatched), "end");
        out += std::string("<div class=\"text-map\" id=\"map-") + t.name + "\"><h3>The " + t.name +
               "</h3>\n" + Svg(width, 44, body, std::string("bytes read around the ") + t.name);
        out += "<p>read " + HtmlEscaped(BoundLabel(subject, t.before)) + ": " + ReachText(before) +
               " (declared none); read " + HtmlEscaped(BoundLabel(subject, t.past)) + ": " +
               ReachText(past) + " (declared " + Bytes(DeclaredBytes(subject, t.past)) +
               ")</p></div>\n";
    }
    if (!reach.within()) {
        out += "<div id=\"violations\">\n";
    }
    for (std::size_t b = 0; b < kBounds; ++b) {
        const BoundReach &r = reach.bounds[b];
        if (!r.violation) {
            continue;
        }
        const ReachViolation &v = *r.violation;
        out += "<div class=\"failure violation\"><h3>Read " + Bytes(v.distance) + " " +
               HtmlEscaped(BoundLabel(subject, static_cast<Bound>(b))) +
               Format(" (allowed %zu), seen by ", v.allowed) +
               (v.by_watchpoint ? "a watchpoint" : "a guard page") + "</h3>\n";
        if (!v.made_by.empty()) {
            out += "<p>The read was made by " + HtmlEscaped(v.made_by) + ".</p>\n";
        }
        out += InputTable(v.input) + "</div>\n";
    }
    if (!reach.within()) {
        out += "</div>\n";
    }
    return out + "</section>\n";
}

// A horizontal whisker from x1 to x2 at y, its ends marked half pixels up and down.
std::string Whisker(int x1, int x2, int y, int half) {
    return Format(
        "<line class=\"whisker\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
        "<line class=\"whisker\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
        "<line class=\"whisker\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>",
        x1, y, x2, y, x1, y - half, x1, y + half, x2, y - half, x2, y + half);
}

// The chart of one text: a row per contender, its bar scaled to the row's largest figure.
std::string SpeedChart(const SpeedOutcome &speed, const SpeedRow &row) {
    constexpr int kName = 170, kBarsWidth = 620, kRow = 18;
    uint32_t largest = 1;
    for (std::size_t i = 0; i < row.cycles.size(); ++i) {
        if (row.cycles[i]) {
            largest = std::max(
                {largest, row.middle[i].value_or(*row.cycles[i]), row.median[i].value_or(0)});
        }
    }
    const auto x = [&](uint32_t cycles) {
        return kName + static_cast<int>(static_cast<double>(cycles) * kBarsWidth / largest);
    };
    std::string body;
    int y = 0;
    for (std::size_t i = 0; i < speed.contenders.size(); ++i, y += kRow) {
        const std::string &name = speed.contenders[i];
        body += SvgText(kName - 6, y + 13, name, "end");
        if (!row.cycles[i]) {
            body += SvgText(kName, y + 13,
                            row.broke[i]   ? "broken call, not timed"
                            : row.slow[i]  ? "too slow: not timed further"
                            : row.right[i] ? "not timed"
                                           : "wrong result, not timed");
            continue;
        }
        const uint32_t figure = row.middle[i].value_or(*row.cycles[i]);
        const uint32_t least = std::min(*row.cycles[i], figure);
        const uint32_t high = std::max(figure, row.median[i].value_or(figure));
        body += Rect(kName, y + 3, std::max(x(figure) - kName, 1), kRow - 6,
                     i == 0 ? "bar subject" : "bar",
                     Format("%u cycles (least %u, median %u)", figure, least,
                            row.median[i].value_or(figure)));
        const int mid = y + kRow / 2;
        body += Whisker(x(least), x(high), mid, 4);
        body += SvgText(x(high) + 6, y + 13, Format("%u", figure));
    }
    return Svg(kName + kBarsWidth + 80, y, body, "cycles per call on " + row.name);
}

// A bar from 0 to figure and a whisker over [lower, upper], on a row at y; x maps a share of the
// earlier run's figure to a pixel.
template <typename X>
std::string BarWithSpread(const X &x, int y, double figure, double lower, double upper,
                          const char *cls, const std::string &title) {
    constexpr int kHeight = 10;
    const int mid = y + kHeight / 2;
    return Rect(x(0), y, std::max(x(figure) - x(0), 1), kHeight, cls, title) +
           Whisker(x(lower), x(upper), mid, 3);
}

// The earlier run's figure of one text (1, by its definition) above this run's (the ratio).
std::string BaselineBars(const TextAgainstBaseline &t, double largest) {
    constexpr int kLabel = 52, kBarsWidth = 300;
    const auto x = [&](double share) {
        return kLabel + static_cast<int>(std::max(share, 0.0) * kBarsWidth / largest);
    };
    std::string body = SvgText(kLabel - 6, 10, "earlier", "end");
    body += BarWithSpread(x, 1, 1, t.earlier_lower, t.earlier_upper, "earlier",
                          "earlier: middle half " + PercentRange(t.earlier_lower, t.earlier_upper));
    body += SvgText(kLabel - 6, 24, "now", "end");
    body += BarWithSpread(x, 15, t.ratio, t.now_lower, t.now_upper, "now",
                          Format("now: %.3f of the earlier, middle half ", t.ratio) +
                              PercentRange(t.now_lower, t.now_upper));
    return Svg(kLabel + kBarsWidth + 8, 27, body, "the earlier and this run's figure on " + t.text);
}

// This run beside the earlier one (baseline.h).
std::string BaselineSection(const BaselineComparison &b) {
    std::string out = "<section id=\"baseline\"><h2>Against the earlier run</h2>\n<p>In <code>" +
                      HtmlEscaped(b.file) + "</code>: " + HtmlEscaped(b.earlier) + "</p>\n";
    out += "<p id=\"baseline-verdict\" class=\"verdict\">" + HtmlEscaped(b.verdict) + "</p>\n";
    if (!b.differences.empty()) {
        out += "<ul id=\"baseline-differences\">";
        for (const std::string &d : b.differences) {
            out += "<li>Not alike: " + HtmlEscaped(d) + "</li>";
        }
        out += "</ul>\n";
    }
    if (!b.texts.empty()) {
        out += Format(
            "<p>The routine's figure relative to the other routines' in each run, as a share of "
            "the earlier run's (the bars), the whiskers the middle halves of the two runs' rounds. "
            "Beyond the spread: the middle halves are apart, and the ratio is beyond three times "
            "%.1f %%, the typical move of the other routines, unchanged code, between the two "
            "runs.</p>\n",
            (b.between_runs - 1) * 100);
        double largest = 1;
        for (const TextAgainstBaseline &t : b.texts) {
            largest = std::max({largest, t.ratio, t.earlier_upper, t.now_upper});
        }
        out +=
            "<table id=\"baseline-texts\"><tr><th>text</th><th>earlier and now</th>"
            "<th>now / earlier</th><th>change</th><th></th></tr>\n";
        for (const TextAgainstBaseline &t : b.texts) {
            out += std::string("<tr class=\"baseline-row ") + (t.beyond ? "beyond" : "within") +
                   "\"><td class=\"text\">" + HtmlEscaped(t.text) + "</td><td>" +
                   BaselineBars(t, largest) +
                   Format("</td><td>%.3f</td><td>%+.1f %%</td><td>", t.ratio, (t.ratio - 1) * 100) +
                   (t.beyond ? "beyond the spread" : "within the spread") +
                   (t.note.empty() ? std::string() : " (" + HtmlEscaped(t.note) + ")") +
                   "</td></tr>\n";
        }
        out += "</table>\n";
    }
    if (b.changed.empty()) {
        out += "<p>Correctness and reach: as before</p>\n";
    } else {
        out += "<ul id=\"baseline-changed\">";
        for (const std::string &c : b.changed) {
            out += "<li>Changed: " + HtmlEscaped(c) + "</li>";
        }
        out += "</ul>\n";
    }
    return out + "</section>\n";
}

std::string SpeedSection(const SpeedOutcome &speed) {
    std::string out = "<section id=\"speed-chart\"><h2>Speed per text</h2>\n";
    out += Format(
        "<p>Cycles per call, the mean of the middle half of %zu rounds (the bar); the whisker "
        "spans the rounds' spread, from the least to the median or the bar's end. A difference "
        "inside the "
        "whiskers is noise. The routine under test is the dark bar.</p>\n",
        speed.repeats);
    for (const SpeedRow &row : speed.rows) {
        out += "<div class=\"speed-text\"><h3>" + HtmlEscaped(row.name) + ", " + Bytes(row.bytes) +
               " looked at</h3>\n" + SpeedChart(speed, row) + "</div>\n";
    }
    if (!speed.missing_texts.empty()) {
        out += "<p>Real texts not installed (compare/make_texts.sh makes them):</p><ul>";
        for (const std::string &path : speed.missing_texts) {
            out += "<li><code>" + HtmlEscaped(path) + "</code></li>";
        }
        out += "</ul>\n";
    }
    return out + "</section>\n";
}

}  // namespace

std::string HtmlEscaped(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string HtmlReport(const CheckResult &result, const std::string &version) {
    const Subject &subject = *result.subject;
    const bool passed = result.passed();
    const std::string from = subject.loaded_from.empty() ? subject.library : subject.loaded_from;
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>searchcheck: " +
        HtmlEscaped(subject.symbol) + "</title>\n<style>" + kStyle + "</style></head><body>\n";
    out += "<h1>searchcheck " + HtmlEscaped(version) + ": <code>" + HtmlEscaped(subject.symbol) +
           "</code> from <code>" + HtmlEscaped(from) + "</code>, called like " +
           HtmlEscaped(subject.like) + "</h1>\n";
    std::string why;
    if (!result.AllFailures().empty()) {
        why = "a check failed";
    }
    if (!result.reach.within()) {
        why += std::string(why.empty() ? "" : "; ") + "it reads beyond its declared bounds";
    }
    out += std::string("<p id=\"verdict\" class=\"verdict ") + (passed ? "passed" : "failed") +
           "\">" + (passed ? "Passed" : "FAILED: " + why) + "</p>\n";

    out += "<section id=\"correctness\"><h2>Correctness</h2><table>\n";
    for (const SetOutcome &set : result.correctness.sets) {
        out += "<tr><td>" + HtmlEscaped(set.name) + "</td><td>" +
               Counted(set.count, "case", "cases") + "</td><td>" +
               (set.failed == 0 ? std::string("passed") : Format("%zu FAILED", set.failed)) +
               (set.stopped ? Format(", stopped (%zu not run)", set.not_run) : std::string()) +
               "</td></tr>\n";
    }
    out += "</table>\n";
    const std::vector<Failure> failures = result.AllFailures();
    if (!failures.empty()) {
        out += "<div id=\"failures\">\n";
        for (const Failure &f : failures) {
            out +=
                FailureSection(subject, f, result.failure_files[static_cast<std::size_t>(f.kind)]);
        }
        out += "</div>\n";
    }
    out += "</section>\n";
    out += ReachSection(result);
    if (result.speed) {
        out += SpeedSection(*result.speed);
    }
    if (result.baseline) {
        out += BaselineSection(*result.baseline);
    }
    return out + "</body></html>\n";
}
