#include "baseline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

std::string Percent(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f %%", (ratio - 1) * 100);
    return text;
}

std::string Joined(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

// The routines a text's figure of the routine under test was set against: the timed contenders
// after the first.
std::vector<std::string> Others(const JsonValue &speed, const JsonValue &row) {
    std::vector<std::string> names;
    const std::vector<JsonValue> &contenders = speed["contenders"].items;
    const std::vector<JsonValue> &cycles = row["cycles"].items;
    for (std::size_t c = 1; c < contenders.size() && c < cycles.size(); ++c) {
        if (!cycles[c].IsNull()) {
            names.push_back(contenders[c].text);
        }
    }
    return names;
}

struct Relative {
    double median, lower, upper;
};

bool RelativeOf(const JsonValue &row, Relative *out) {
    const JsonValue &r = row["yours_relative"];
    if (r.kind != JsonValue::Kind::Object) {
        return false;
    }
    *out = {r["median"].number, r["lower_quartile"].number, r["upper_quartile"].number};
    return out->median > 0 && out->lower > 0 && out->upper > 0;
}

// A median absolute deviation to a standard deviation, for normally spread values.
constexpr double kMadToSigma = 1.4826;
// A difference is beyond the spread between the runs when larger than this many times it.
constexpr double kSigmas = 3;

// How far each other routine's figure relative to the rest of them moved from one run to the
// other on one text: the natural logs of new over old. Routines timed on the text in both runs.
std::vector<double> OthersMoved(const JsonValue &old_speed, const JsonValue &old_row,
                                const JsonValue &new_speed, const JsonValue &new_row) {
    std::map<std::string, double> old_figure;
    const auto &old_names = old_speed["contenders"].items;
    const auto &old_figures = old_row["middle_mean_cycles"].items;
    for (std::size_t c = 1; c < old_names.size() && c < old_figures.size(); ++c) {
        if (old_figures[c].kind == JsonValue::Kind::Number && old_figures[c].number > 0) {
            old_figure[old_names[c].text] = old_figures[c].number;
        }
    }
    std::vector<double> logs;  // of new over old, per routine in both
    const auto &new_names = new_speed["contenders"].items;
    const auto &new_figures = new_row["middle_mean_cycles"].items;
    for (std::size_t c = 1; c < new_names.size() && c < new_figures.size(); ++c) {
        const auto found = old_figure.find(new_names[c].text);
        if (found != old_figure.end() && new_figures[c].kind == JsonValue::Kind::Number &&
            new_figures[c].number > 0) {
            logs.push_back(std::log(new_figures[c].number / found->second));
        }
    }
    std::vector<double> moved;
    if (logs.size() < 2) {
        return moved;
    }
    double sum = 0;
    for (double l : logs) {
        sum += l;
    }
    for (double l : logs) {
        // Against the mean of the others: (sum - l) / (n - 1).
        moved.push_back(l - (sum - l) / static_cast<double>(logs.size() - 1));
    }
    return moved;
}

double MedianAbsolute(std::vector<double> values) {
    for (double &v : values) {
        v = std::abs(v);
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return (values[(n - 1) / 2] + values[n / 2]) / 2;
}

std::string Described(const JsonValue &run) {
    return run["symbol"].text + " from " + run["library"].text + " (searchcheck " +
           run["searchcheck"].text + ")";
}

void CompareSpeed(const JsonValue &earlier, const JsonValue &now, BaselineComparison *out) {
    const JsonValue &old_speed = earlier["speed"];
    const JsonValue &new_speed = now["speed"];
    if (old_speed.IsNull() || new_speed.IsNull()) {
        out->differences.push_back(old_speed.IsNull() ? "the earlier run was not timed"
                                                      : "this run is not timed");
        return;
    }
    if (earlier["quick"].flag != now["quick"].flag) {
        out->differences.push_back(earlier["quick"].flag
                                       ? "the earlier run was --quick, this one is not"
                                       : "this run is --quick, the earlier one was not");
    }
    std::map<std::string, const JsonValue *> old_rows;
    for (const JsonValue &row : old_speed["cases"].items) {
        old_rows[row["name"].text] = &row;
    }
    std::vector<std::string> only_now;
    std::vector<std::string> unmeasured;
    std::vector<double> moved;
    for (const JsonValue &row : new_speed["cases"].items) {
        const std::string name = row["name"].text;
        const auto found = old_rows.find(name);
        if (found == old_rows.end()) {
            only_now.push_back(name);
            continue;
        }
        const JsonValue &old_row = *found->second;
        old_rows.erase(found);
        const std::vector<double> others = OthersMoved(old_speed, old_row, new_speed, row);
        moved.insert(moved.end(), others.begin(), others.end());
        Relative before{};
        Relative after{};
        if (!RelativeOf(old_row, &before) || !RelativeOf(row, &after)) {
            unmeasured.push_back(name);
            continue;
        }
        TextAgainstBaseline t;
        t.text = name;
        t.ratio = after.median / before.median;
        t.earlier_lower = before.lower / before.median;
        t.earlier_upper = before.upper / before.median;
        t.now_lower = after.lower / before.median;
        t.now_upper = after.upper / before.median;
        // The runs' own spreads apart; the spread between the runs is held to it once known.
        t.beyond = after.lower > before.upper || after.upper < before.lower;
        const std::vector<std::string> old_others = Others(old_speed, old_row);
        const std::vector<std::string> new_others = Others(new_speed, row);
        if (old_others != new_others) {
            t.note = "against other routines: " + Joined(old_others) + " before, " +
                     Joined(new_others) + " now";
        }
        out->texts.push_back(t);
    }
    if (!moved.empty()) {
        out->between_runs = std::exp(kMadToSigma * MedianAbsolute(moved));
    }
    const double bound = kSigmas * std::log(out->between_runs);
    for (TextAgainstBaseline &t : out->texts) {
        t.beyond = t.beyond && std::abs(std::log(t.ratio)) > bound;
    }
    std::vector<std::string> only_before;
    for (const auto &[name, row] : old_rows) {
        only_before.push_back(name);
    }
    if (!only_before.empty()) {
        out->differences.push_back("timed in the earlier run only: " + Joined(only_before));
    }
    if (!only_now.empty()) {
        out->differences.push_back("timed in this run only: " + Joined(only_now));
    }
    if (!unmeasured.empty()) {
        out->differences.push_back("the routine not timed in one of the runs on: " +
                                   Joined(unmeasured));
    }
}

std::string SetVerdict(const JsonValue &set) {
    const auto failed = static_cast<long long>(set["failed"].number);
    return failed == 0 ? std::string("passed") : std::to_string(failed) + " FAILED";
}

void CompareVerdicts(const JsonValue &earlier, const JsonValue &now, BaselineComparison *out) {
    std::map<std::string, const JsonValue *> old_sets;
    for (const JsonValue &set : earlier["correctness"].items) {
        old_sets[set["name"].text] = &set;
    }
    for (const JsonValue &set : now["correctness"].items) {
        const auto found = old_sets.find(set["name"].text);
        if (found == old_sets.end()) {
            continue;  // another set (--quick sweeps other lengths): nothing to set it beside
        }
        const std::string before = SetVerdict(*found->second);
        const std::string after = SetVerdict(set);
        if ((before == "passed") != (after == "passed")) {
            out->changed.push_back(set["name"].text + ": " + before + " before, " + after + " now");
        }
    }
    const struct {
        const char *key;
        const char *label;
    } bounds[] = {{"past_source", "past the source"},
                  {"past_pattern", "past the pattern"},
                  {"before_source", "before the source"},
                  {"before_pattern", "before the pattern"}};
    for (const auto &b : bounds) {
        const JsonValue &before = earlier["reach"][b.key];
        const JsonValue &after = now["reach"][b.key];
        if (before.IsNull() || after.IsNull()) {
            continue;
        }
        const auto reach = [](const JsonValue &r) {
            const JsonValue &exact = r["exact_reach"];
            const auto bytes =
                static_cast<long long>(exact.IsNull() ? r["guard_reach"].number : exact.number);
            return bytes == 0 ? std::string("none")
                              : std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
        };
        const auto verdict = [](const JsonValue &r) {
            return r["within"].flag ? "within" : "READ BEYOND";
        };
        if (before["within"].flag != after["within"].flag || reach(before) != reach(after)) {
            out->changed.push_back(std::string("reach ") + b.label + ": " + reach(before) + ", " +
                                   verdict(before) + " before; " + reach(after) + ", " +
                                   verdict(after) + " now");
        }
    }
    if (earlier["passed"].flag != now["passed"].flag) {
        out->changed.push_back(std::string("result: ") +
                               (earlier["passed"].flag ? "passed" : "FAILED") + " before, " +
                               (now["passed"].flag ? "passed" : "FAILED") + " now");
    }
}

std::string Verdict(const std::vector<TextAgainstBaseline> &texts) {
    if (texts.empty()) {
        return "no text timed in both runs";
    }
    std::size_t faster = 0;
    std::vector<std::string> slower;
    for (const TextAgainstBaseline &t : texts) {
        if (t.beyond && t.ratio < 1) {
            ++faster;
        } else if (t.beyond) {
            slower.push_back(t.text + " " + Percent(t.ratio));
        }
    }
    const std::size_t within = texts.size() - faster - slower.size();
    if (faster == 0 && slower.empty()) {
        return "within the spread on all " + std::to_string(texts.size()) +
               (texts.size() == 1 ? " text" : " texts");
    }
    std::string out;
    if (faster != 0) {
        out = "faster on " + std::to_string(faster) + (faster == 1 ? " text" : " texts");
    }
    if (!slower.empty()) {
        out += std::string(out.empty() ? "" : ", ") + "slower on " + std::to_string(slower.size()) +
               ": " + Joined(slower);
    }
    out += ", beyond the spread";
    if (within != 0) {
        out += "; " + std::to_string(within) + " within the spread";
    }
    return out;
}

}  // namespace

void CheckBaseline(const JsonValue &earlier) {
    if (earlier.kind != JsonValue::Kind::Object ||
        earlier["searchcheck"].kind != JsonValue::Kind::Text ||
        earlier["reach"].kind != JsonValue::Kind::Object) {
        throw JsonError("not the JSON file of a searchcheck run");
    }
    const JsonValue &speed = earlier["speed"];
    if (speed.IsNull()) {
        return;
    }
    for (const JsonValue &row : speed["cases"].items) {
        if (!row["cycles"].items.empty() && row["yours_relative"].kind == JsonValue::Kind::Null &&
            !row["cycles"].items.front().IsNull()) {
            throw JsonError(
                "its speed figures have no spread (written by an older searchcheck): run it "
                "again");
        }
    }
}

BaselineComparison CompareWithBaseline(const JsonValue &earlier, const JsonValue &now,
                                       const std::string &file) {
    BaselineComparison out;
    out.file = file;
    out.earlier = Described(earlier);
    const std::string old_processor = earlier["machine"]["processor"].text;
    const std::string new_processor = now["machine"]["processor"].text;
    if (old_processor != new_processor) {
        out.differences.push_back(
            "another processor: " + (old_processor.empty() ? "none named" : old_processor) +
            " before, " + new_processor + " now");
    }
    CompareSpeed(earlier, now, &out);
    CompareVerdicts(earlier, now, &out);
    out.verdict = Verdict(out.texts);
    return out;
}
