// The JSON file of --json: the whole result, the texts of failing inputs in hex.
#include <cstdio>
#include <cstring>

#include "ShowProcessor.h"
#include "check_result.h"
#include "failure_input.h"
#include "platform/isolation.h"
#include "show_input.h"

namespace {

std::string Quoted(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Hex(const std::string &bytes) {
    std::string out;
    char part[3];
    for (char c : bytes) {
        std::snprintf(part, sizeof part, "%02x", static_cast<unsigned char>(c));
        out += part;
    }
    return Quoted(out);
}

// Builds one JSON object: fields added in order, values already in JSON form.
class Object {
  public:
    Object &Add(const std::string &name, const std::string &json) {
        body_ += (body_.empty() ? "" : ", ") + Quoted(name) + ": " + json;
        return *this;
    }
    Object &Text(const std::string &name, const std::string &text) {
        return Add(name, Quoted(text));
    }
    Object &Number(const std::string &name, long long n) { return Add(name, std::to_string(n)); }
    Object &Flag(const std::string &name, bool b) { return Add(name, b ? "true" : "false"); }
    std::string Json() const { return "{" + body_ + "}"; }

  private:
    std::string body_;
};

template <typename List, typename Each>
std::string Array(const List &list, Each each) {
    std::string out = "[";
    bool first = true;
    for (const auto &item : list) {
        out += (first ? "" : ", ") + each(item);
        first = false;
    }
    return out + "]";
}

std::string FailureJson(const Subject &subject, const Failure &f, const std::string &file) {
    Object o;
    o.Text("kind", FailureKindName(f.kind)).Text("found_in", f.set);
    const bool whole = PrintedWhole(f.input);
    if (whole) {
        o.Add("source_hex", Hex(f.input.source)).Add("pattern_hex", Hex(f.input.pattern));
    } else {
        o.Number("source_length", static_cast<long long>(f.input.source.size()));
        o.Number("pattern_length", static_cast<long long>(f.input.pattern.size()));
        o.Add("input_file", file.empty() ? "null" : Quoted(file));
    }
    o.Text("expected", ResultText(subject, f.expected));
    if (f.kind == FailureKind::WrongResult) {
        o.Text("actual", ResultText(subject, f.actual));
    }
    if (f.kind == FailureKind::BrokenCall) {
        o.Text("actual", ResultText(subject, f.actual));
        o.Text("broke", CallFaultText(subject, f.broke, f.input));
    }
    if (f.kind == FailureKind::Crash) {
        o.Text("signal", SignalName(f.signal)).Text("where", f.where);
    }
    o.Text("c", whole ? ReproducingCall(subject, f.input, f.expected)
                      : CallReadingFile(subject, f, file.empty() ? FailureFileName(f.kind) : file));
    return o.Json();
}

std::string ReachJson(const CheckResult &result) {
    Object reach;
    reach.Number("guard_layouts", static_cast<long long>(result.reach.guard_probes));
    reach.Number("watched_layouts", static_cast<long long>(result.reach.watch_probes));
    reach.Number("layouts_not_run", static_cast<long long>(result.reach.not_run));
    reach.Flag("exact_measured", result.reach.watched)
        .Text("exact_method", result.reach.watch_note);
    const char *keys[kBounds] = {"past_source", "past_pattern", "before_source", "before_pattern"};
    for (std::size_t b = 0; b < kBounds; ++b) {
        const BoundReach &r = result.reach.bounds[b];
        Object o;
        o.Number("guard_reach", static_cast<long long>(r.guard_reach));
        o.Add("exact_reach", r.exact_reach ? std::to_string(*r.exact_reach) : "null");
        o.Flag("within", !r.violation);
        if (r.reads_seen) {
            Object inside;
            for (std::size_t k = 0; k + 1 < kContainments; ++k) {
                inside.Flag("block_" + std::to_string(kContainmentBlock[k]), r.stayed_inside[k]);
            }
            inside.Flag("page", r.stayed_inside[kContainments - 1]);
            o.Add("stayed_inside", inside.Json());
        }
        if (r.violation) {
            Object v;
            v.Number("distance", static_cast<long long>(r.violation->distance));
            v.Number("allowed", static_cast<long long>(r.violation->allowed));
            v.Flag("by_watchpoint", r.violation->by_watchpoint);
            v.Add("made_by", r.violation->made_by.empty() ? "null" : Quoted(r.violation->made_by));
            v.Add("source_hex", Hex(r.violation->input.source));
            v.Add("pattern_hex", Hex(r.violation->input.pattern));
            o.Add("violation", v.Json());
        }
        reach.Add(keys[b], o.Json());
    }
    return reach.Json();
}

// A ratio to nine significant digits, as JSON.
std::string Ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// [lower, upper] as JSON.
std::string Interval(double lower, double upper) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.9g, %.9g]", lower, upper);
    return text;
}

std::string RelativeJson(const std::optional<RelativeSpread> &spread) {
    if (!spread) {
        return "null";
    }
    Object o;
    o.Add("median", Ratio(spread->median));
    o.Add("lower_quartile", Ratio(spread->lower)).Add("upper_quartile", Ratio(spread->upper));
    o.Number("rounds", static_cast<long long>(spread->rounds));
    return o.Json();
}

// The processor's brand string, without its leading spaces.
std::string ProcessorName() {
    const CpuIdentity identity = ReadCpuIdentity();
    std::string brand(identity.brand, strnlen(identity.brand, sizeof identity.brand));
    brand.erase(0, brand.find_first_not_of(' '));
    return brand;
}

std::string BaselineJson(const BaselineComparison &b) {
    Object o;
    o.Text("file", b.file).Text("earlier", b.earlier);
    o.Add("differences", Array(b.differences, Quoted));
    o.Add("between_runs_spread", Ratio(b.between_runs));
    o.Add("texts", Array(b.texts, [](const TextAgainstBaseline &t) {
              Object r;
              r.Text("name", t.text).Add("ratio", Ratio(t.ratio));
              r.Add("earlier_middle_half", Interval(t.earlier_lower, t.earlier_upper));
              r.Add("middle_half", Interval(t.now_lower, t.now_upper));
              r.Flag("beyond_the_spread", t.beyond);
              if (!t.note.empty()) {
                  r.Text("note", t.note);
              }
              return r.Json();
          }));
    o.Add("changed", Array(b.changed, Quoted));
    o.Text("verdict", b.verdict);
    return o.Json();
}

std::string SpeedJson(const SpeedOutcome &speed) {
    Object o;
    o.Number("repeats", static_cast<long long>(speed.repeats));
    o.Add("real_text_window",
          speed.real_text_window != 0 ? std::to_string(speed.real_text_window) : "null");
    o.Add("contenders", Array(speed.contenders, Quoted));
    o.Add("cases", Array(speed.rows, [](const SpeedRow &row) {
              Object r;
              r.Text("name", row.name).Number("bytes", static_cast<long long>(row.bytes));
              std::vector<std::string> cycles;
              for (const auto &c : row.cycles) {
                  cycles.push_back(c ? std::to_string(*c) : "null");
              }
              r.Add("cycles", Array(cycles, [](const std::string &s) { return s; }));
              std::vector<std::string> medians;
              for (const auto &m : row.median) {
                  medians.push_back(m ? std::to_string(*m) : "null");
              }
              r.Add("median_cycles", Array(medians, [](const std::string &s) { return s; }));
              std::vector<std::string> middles;
              for (const auto &m : row.middle) {
                  middles.push_back(m ? std::to_string(*m) : "null");
              }
              r.Add("middle_mean_cycles", Array(middles, [](const std::string &s) { return s; }));
              r.Number("rounds", static_cast<long long>(row.rounds));
              const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
              r.Add("right", Array(row.right, flag));
              r.Add("slow", Array(row.slow, flag));
              r.Add("yours_relative", RelativeJson(row.yours_relative));
              return r.Json();
          }));
    o.Add("missing_texts", Array(speed.missing_texts, Quoted));
    return o.Json();
}

}  // namespace

std::string JsonReport(const CheckResult &result, const std::string &version) {
    const Subject &subject = *result.subject;
    const Options &options = *result.options;
    Object top;
    top.Text("searchcheck", version).Text("library", subject.library);
    top.Text("loaded_from", subject.loaded_from).Text("symbol", subject.symbol);
    top.Text("like", subject.like);
    Object machine;
    machine.Text("processor", ProcessorName());
    top.Add("machine", machine.Json());
    Object declared;
    declared.Number("past_source", static_cast<long long>(subject.row.readsPastSource));
    declared.Number("past_pattern", static_cast<long long>(subject.row.readsPastPattern));
    declared.Number("pattern_storage", static_cast<long long>(subject.row.readsPatternStorage));
    declared.Number("within_block", static_cast<long long>(options.may_read_within_block));
    top.Add("declared_reads", declared.Json());
    top.Add("seed", std::to_string(options.seed)).Flag("quick", options.quick);
    top.Add("correctness", Array(result.correctness.sets, [](const SetOutcome &set) {
                Object o;
                o.Text("name", set.name).Number("cases", static_cast<long long>(set.count));
                o.Number("failed", static_cast<long long>(set.failed)).Flag("stopped", set.stopped);
                o.Flag("out_of_time", set.out_of_time)
                    .Number("not_run", static_cast<long long>(set.not_run));
                return o.Json();
            }));
    top.Add("failures", Array(result.AllFailures(), [&](const Failure &f) {
                return FailureJson(subject, f,
                                   result.failure_files[static_cast<std::size_t>(f.kind)]);
            }));
    top.Add("reach", ReachJson(result));
    top.Add("speed", result.speed ? SpeedJson(*result.speed) : "null");
    const std::optional<CodeSize> &size = subject.code_size;
    top.Add("code_size", size && !size->at_most ? std::to_string(size->bytes) : "null");
    top.Add("code_size_at_most", size && size->at_most ? std::to_string(size->bytes) : "null");
    top.Flag("passed", result.passed()).Flag("incomplete", result.cut_short());
    if (result.baseline) {
        top.Add("baseline", BaselineJson(*result.baseline));
    }
    return top.Json() + "\n";
}
