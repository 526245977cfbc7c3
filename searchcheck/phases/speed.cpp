#include "phases/speed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string_view>

#include "MeasureCycles.h"
#include "TestCorpus.h"
#include "call/write_watch.h"
#include "cpu.h"
#include "mainstr_cases.h"
#include "model.h"
#include "phases/placement.h"
#include "phases/speed_figures.h"
#include "platform/isolation.h"
#include "real_texts.h"

namespace {

enum ReportCode : uint32_t { kResult = 1, kCycles = 2, kCrash = 3, kSlow = 4, kSpread = 5 };

// A RelativeSpread's ratios travel to the checker as their natural logs in this fixed point.
constexpr double kLogScale = 1e9;

// A real text longer than this is timed on its first this many bytes.
constexpr std::size_t kLongestRealText = kRealTextTimed;
// The pattern searched in a real text: this many bytes from three quarters into it.
constexpr std::size_t kRealPatternLength = 12;
// Calls per measurement: enough for about this many cycles (about 1.5 ms here: long beside the
// serialising CPUIDs around it, some 20 000 cycles each in a virtual machine, and short enough
// for many rounds in a few seconds), within the limits below. A call longer than a measurement
// is measured alone.
constexpr uint64_t kCyclesPerMeasurement = 4'000'000;
// In quick mode the real texts are timed on windows (kQuickWindow), whose calls are short: a
// measurement of a quarter as many cycles still holds many calls, and the rounds of a real text
// take a quarter of the time (timed whole in measurements of 4 million cycles, each real text
// added some 3 seconds to a quick run here).
constexpr uint64_t kQuickWindowCyclesPerMeasurement = kCyclesPerMeasurement / 4;
constexpr int32_t kFewestCalls = 1;
constexpr int32_t kMostCalls = 1'000'000;
// Timings of the batch that the calls per measurement are counted from (CallsPerMeasurement).
constexpr int kCountingBatches = 5;
// Rounds of measurements of each contender on each text (the figures: speed_figures.h). Measured
// back to back, a round of all contenders on a text takes about ten milliseconds here (a few
// tens with a slow routine); rounds stop early (after kFewestRounds) once half the text's
// time-out is used, which a routine near the slow budget, or a machine far busier than this one,
// reaches. The halves of all texts add up to under 80 seconds (real texts are cut to 4 MiB).
// The machine's slow spells last many rounds, so its rounds are worth far fewer independent
// measurements than their count: of 30 full runs cut to their first 201 rounds, two copies of one
// routine differed by up to 4.4 % on a text, cut to 301 by up to 3.5 %, whole by 3.0 %.
constexpr std::size_t kRounds = 401;
constexpr std::size_t kQuickRounds = 301;
constexpr std::size_t kFewestRounds = 5;

struct Contender {
    std::string name;
    routines::Convention convention;
    void (*function)();
    routines::ResultForm result;
};

struct TimedText {
    std::string name;
    TextCase input;
    uint64_t cycles_per_measurement = kCyclesPerMeasurement;
};

const routines::Routine *RowNamed(std::string_view name) {
    for (const routines::Routine &row : routines::Routines()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

const void *StringViewFind(const void *hay, std::size_t n, const void *needle, std::size_t m) {
    const std::string_view text(static_cast<const char *>(hay), n);
    const std::size_t at = text.find(std::string_view(static_cast<const char *>(needle), m));
    return at == std::string_view::npos ? nullptr : static_cast<const char *>(hay) + at;
}

std::vector<Contender> Contenders(const Subject &subject) {
    std::vector<Contender> list{{subject.symbol + " (yours)", subject.row.convention,
                                 subject.row.function, subject.row.result}};
    // The library's fastest search, MemRarePair (its dispatcher, which picks the kernel this
    // processor runs), beside InstrQV and the C and C++ libraries' searches: "x best" is then
    // against the best search the project knows. Each is timed through the adapter of its own
    // form, whatever the form of the routine under test.
    for (std::string_view name : {"InstrQV", "MemRarePair", "strstr", "memmem"}) {
        if (const routines::Routine *row = RowNamed(name)) {
            list.push_back({std::string(name), row->convention, row->function, row->result});
        }
    }
    list.push_back({"string_view::find", routines::Convention::Memmem,
                    reinterpret_cast<void (*)()>(&StringViewFind), routines::ResultForm::Offset});
    return list;
}

// The texts timed: searchbed's on Mainstr, then each real text that is installed: its first
// kLongestRealText bytes, or with quick its window of kQuickWindow bytes from the middle of those.
std::vector<TimedText> TimedTexts(bool quick, std::vector<std::string> *missing) {
    std::vector<TimedText> texts;
    for (const MainstrCase &c : kMainstrCases) {
        const std::string_view pattern_name =
            kCorpusTexts[static_cast<std::size_t>(c.pattern)].name;
        texts.push_back({"Mainstr, " + std::string(pattern_name),
                         {CorpusText(CorpusLabel::Mainstr), CorpusText(c.pattern)}});
        // Mainstr's alignment in searchbed's corpus.
        texts.back().input.alignment = static_cast<int>(
            kCorpusTexts[static_cast<std::size_t>(CorpusLabel::Mainstr)].offset % 16);
    }
    for (const RealText &real : kRealTexts) {
        const std::string path = RealTextPath(real);
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            missing->push_back(path);
            continue;
        }
        std::string text;
        text.resize(kLongestRealText);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        if (text.size() < 2 * kRealPatternLength) {
            missing->push_back(path + " (too short)");
            continue;
        }
        // NUL-ended routines would stop at the first NUL of a binary: every search sees the
        // whole text with NUL read as 0x01.
        std::replace(text.begin(), text.end(), '\0', '\x01');
        std::string name = std::string(real.name) + " (" + std::to_string(text.size()) + " bytes";
        uint64_t cycles = kCyclesPerMeasurement;
        if (quick && text.size() > kQuickWindow) {
            const std::size_t from = text.size() / 2;
            const std::size_t length = std::min(kQuickWindow, text.size() - from);
            name = std::string(real.name) + " (" + std::to_string(length) + " bytes from byte " +
                   std::to_string(from);
            text = text.substr(from, length);
            cycles = kQuickWindowCyclesPerMeasurement;
        }
        const std::string pattern = text.substr(text.size() / 4 * 3, kRealPatternLength);
        texts.push_back({name + ")", {std::move(text), pattern, 0, 0}, cycles});
    }
    return texts;
}

// MeasureCycles times the conventions of the library's routines; memmem's and strstr's are not
// among them. So every contender, InstrQV too, is timed through one small adapter of InstrQV's
// form that calls it: each measured call carries the same one extra call and return.
struct TimedTarget {
    void (*function)();
    std::size_t length;
    std::size_t pattern_length;
};
TimedTarget g_timed;

__attribute__((noinline)) uint32_t ThroughInstrQV(int32_t start, const char *source,
                                                  const char *pattern, int32_t mode) {
    return reinterpret_cast<routines::InstrQVFunction>(g_timed.function)(start, source, pattern,
                                                                         mode);
}
__attribute__((noinline)) uint32_t ThroughStrstr(int32_t, const char *source, const char *pattern,
                                                 int32_t) {
    return reinterpret_cast<routines::StrstrFunction>(g_timed.function)(source, pattern) != nullptr;
}
__attribute__((noinline)) uint32_t ThroughMemmem(int32_t, const char *source, const char *pattern,
                                                 int32_t) {
    return reinterpret_cast<routines::MemmemFunction>(g_timed.function)(
               source, g_timed.length, pattern, g_timed.pattern_length) != nullptr;
}

TimedCall CallOf(const Contender &c, const routines::Search &s) {
    g_timed = {c.function, s.length, s.patternLength};
    switch (c.convention) {
        case routines::Convention::Memmem: return Call(&ThroughMemmem, 1, s.text, s.pattern, 0);
        case routines::Convention::Strstr: return Call(&ThroughStrstr, 1, s.text, s.pattern, 0);
        default: return Call(&ThroughInstrQV, 1, s.text, s.pattern, 0);
    }
}

// Calls per measurement, from warm calls: one call first (the text's pages and the routine's code
// brought in, its branches seen once), then batches of twice as many calls until one spans a
// sixteenth of a measurement, and that batch timed kCountingBatches times in all, its least time
// counting. A single cold call, as the first touch of the text, would count its page faults and
// cache misses and give short texts a fraction of the calls they need. A single batch timed in one
// of the machine's slow moments gave a routine half the calls of its twin; and a measurement costs
// a little more than its calls (about half a call more on the long texts, which the empty loop
// does not take off; the same with LFENCE as with CPUID around the loops), which fewer calls share
// less, so the twin given fewer calls came out slower, by up to 6 %. From the least time, two
// copies of one routine get the same calls, within a call or two.
int32_t CallsPerMeasurement(const Contender &c, const routines::Search &s, uint64_t cycles) {
    routines::InvokeAs(c.convention, c.function, s);
    const auto time_batch = [&](uint64_t calls) {
        SerialiseExecution();
        const uint64_t t0 = ReadTimeStampCounter();
        for (uint64_t i = 0; i < calls; ++i) {
            routines::InvokeAs(c.convention, c.function, s);
        }
        SerialiseExecution();
        return std::max<uint64_t>(ReadTimeStampCounter() - t0, 1);
    };
    for (uint64_t calls = 1;; calls *= 2) {
        uint64_t took = time_batch(calls);
        if (took >= cycles / 16 || calls >= kMostCalls) {
            for (int batch = 1; batch < kCountingBatches; ++batch) {
                took = std::min(took, time_batch(calls));
            }
            return static_cast<int32_t>(
                std::clamp<uint64_t>(cycles * calls / took, kFewestCalls, kMostCalls));
        }
    }
}

// One measurement back to back with the others, and the cycles its whole MeasureCycles call took
// beyond the work of its calls at its figure. One untimed call comes first, so that the timed calls
// follow a call of the same routine on the same text, whatever the contender before it left in the
// caches, the TLB and the branch predictors: the first call after another routine costs more than
// the rest.
Sample Measure(const Contender &c, const routines::Search &s, int32_t calls) {
    routines::InvokeAs(c.convention, c.function, s);
    const TimedCall call = CallOf(c, s);
    const uint64_t started = ReadTimeStampCounter();
    const uint32_t per_call = MeasureCycles(call, calls, Settle::BackToBack);
    const uint64_t took = ReadTimeStampCounter() - started;
    const uint64_t work = static_cast<uint64_t>(per_call) * static_cast<uint64_t>(calls);
    return {per_call, took > work ? took - work : 0};
}

// Times each contender that timable(c) lets through (it notes the one about to be timed) in
// rounds on the one laid-out text they all share: each round measures every one of them once, back
// to back, in an order drawn afresh (from a fixed seed, so runs repeat) whose first is not the
// previous round's last. So a drift of the machine falls on all of them alike, and none is
// favoured by always following itself or another: a routine measured right after itself finds
// its own branch history and its own last reads of the text in place. Sends each one's figures
// (FiguresOfRounds: each measurement set against the others' in its round) and the rounds
// measured, as a kCycles report of step first_step + c.
template <typename Timable>
void TimeInRounds(const std::vector<Contender> &contenders, const routines::Search &laid,
                  std::size_t rounds, uint64_t cycles_per_measurement, double budget_seconds,
                  Timable timable, std::size_t first_step) {
    const std::size_t n = contenders.size();
    std::vector<int32_t> calls(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        if (timable(c)) {
            calls[c] = CallsPerMeasurement(contenders[c], laid, cycles_per_measurement);
        }
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(budget_seconds);
    std::vector<RoutineRounds> measured_rounds(n);
    for (std::size_t c = 0; c < n; ++c) {
        measured_rounds[c].calls = calls[c];
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::minstd_rand draw(1);
    std::size_t measured = 0;
    for (; measured < rounds; ++measured) {
        if (measured >= kFewestRounds && std::chrono::steady_clock::now() > deadline) {
            break;
        }
        for (RoutineRounds &m : measured_rounds) {
            m.rounds.emplace_back();
        }
        const std::size_t last = order.back();
        do {
            std::shuffle(order.begin(), order.end(), draw);
        } while (n > 1 && order.front() == last);
        for (const std::size_t c : order) {
            if (calls[c] != 0 && timable(c)) {
                measured_rounds[c].rounds.back() = Measure(contenders[c], laid, calls[c]);
            }
        }
    }
    const std::vector<std::optional<SpeedFigures>> figures = FiguresOfRounds(measured_rounds);
    // The routine under test's figure against the others', for a comparison with another run.
    if (const std::optional<RelativeSpread> spread =
            SpreadAgainstOthers(SetAgainstStates(measured_rounds), 0)) {
        StepReport report;
        report.step = first_step;
        report.code = kSpread;
        report.values[0] = std::llround(std::log(spread->median) * kLogScale);
        report.values[1] = std::llround(std::log(spread->lower) * kLogScale);
        report.values[2] = std::llround(std::log(spread->upper) * kLogScale);
        report.values[3] = static_cast<int64_t>(spread->rounds);
        SendStepReport(report);
    }
    for (std::size_t c = 0; c < n; ++c) {
        if (!figures[c]) {
            continue;
        }
        StepReport report;
        report.step = first_step + c;
        report.code = kCycles;
        report.values[0] = figures[c]->least;
        report.values[1] = figures[c]->median;
        report.values[2] = static_cast<int64_t>(measured);
        report.values[3] = figures[c]->middle;
        SendStepReport(report);
    }
}

// The time-out of one contender's step on a text of that many bytes looked at: room for its
// checking call at well over the slow budget, and then for its measurements at the budget. Half
// of it bounds the rounds of a text (TimeInRounds): 4 seconds on a short text hold the 401 rounds
// of six contenders at about 1.5 ms a measurement (5 seconds, before MemRarePair joined them, cut
// a quick run's 301 rounds on Mainstr to some 270).
double TextTimeout(std::size_t bytes) {
    return 8.0 + static_cast<double>(bytes) * 2e-6;
}

std::size_t BytesLookedAt(const TextCase &input, int64_t model) {
    return model == routines::kNoMatch ? input.source.size()
                                       : static_cast<std::size_t>(model) + input.pattern.size();
}

// Calls call once and sets *took to the cycles it took, between serialising instructions.
template <typename Call>
auto Timed(uint64_t *took, Call call) {
    SerialiseExecution();
    const uint64_t started = ReadTimeStampCounter();
    auto answer = call();
    SerialiseExecution();
    *took = ReadTimeStampCounter() - started;
    return answer;
}

// The rows of the outcome, one per text, nothing known yet; the model's answer on each text.
std::vector<int64_t> EmptyRows(const std::vector<TimedText> &texts, std::size_t contenders,
                               SpeedOutcome *outcome) {
    std::vector<int64_t> models;
    for (const TimedText &t : texts) {
        models.push_back(routines::ModelFind(SearchOf(t.input)));
        SpeedRow row;
        row.name = t.name;
        row.bytes = BytesLookedAt(t.input, models.back());
        row.cycles.assign(contenders, std::nullopt);
        row.right.assign(contenders, false);
        row.broke.assign(contenders, false);
        row.slow.assign(contenders, false);
        row.median.assign(contenders, std::nullopt);
        row.middle.assign(contenders, std::nullopt);
        outcome->rows.push_back(std::move(row));
    }
    return models;
}

// The run of one text after another: per text one step per contender, its result checked and
// its speed held to the budget; then one step that times every contender that passed, in
// interleaved rounds, so that a drift of the machine (its clock, its neighbours' load) falls on
// all of them alike. A step lost to a time-out or a crash costs that contender on that text
// only; the time-out grows with the text.
class SpeedRun {
  public:
    SpeedRun(const Subject &subject, const std::vector<Contender> &contenders,
             const std::vector<TimedText> &texts, SpeedOutcome *outcome)
        : subject_(subject),
          contenders_(contenders),
          texts_(texts),
          outcome_(outcome),
          models_(EmptyRows(texts, contenders.size(), outcome)),
          placement_(TextMargin(subject), true),
          per_text_(contenders.size()),
          timable_here_(per_text_, false) {}

    std::size_t per_text() const { return per_text_; }
    std::size_t text_now() const { return text_now_; }
    void SetText(std::size_t t) { text_now_ = t; }

    void Call(std::size_t contender) {
        const std::size_t t = text_now_;
        if (laid_text_ != t) {
            const TextCase &input = texts_[t].input;
            laid_ =
                placement_.Place(input, static_cast<std::size_t>(std::max(input.alignment, 0)), 0);
            laid_text_ = t;
        }
        if (contender == timing_step()) {
            TimeAll(t);
        } else {
            CheckAndBudget(t, contender);
        }
    }

    void OnFault(std::size_t contender, int signal) const {
        StepReport report;
        report.step =
            text_now_ * per_text_ + (contender == timing_step() ? timing_now_ : contender);
        report.code = kCrash;
        report.signal = signal;
        SendStepReport(report);
    }

    void OnReport(const StepReport &report) {
        SpeedRow &row = outcome_->rows[report.step / per_text_];
        const std::size_t c = report.step % per_text_;
        if (report.code == kResult) {
            row.right[c] = report.values[0] == 1;
            if (!row.right[c]) {
                Fail(report.step, FailureKind::WrongResult, report.values[1], 0, {});
            }
        } else if (report.code == kCycles) {
            row.cycles[c] = static_cast<uint32_t>(report.values[0]);
            row.median[c] = static_cast<uint32_t>(report.values[1]);
            row.middle[c] = static_cast<uint32_t>(report.values[3]);
            row.rounds = static_cast<std::size_t>(report.values[2]);
        } else if (report.code == kSpread) {
            const auto ratio = [&](int i) {
                return std::exp(static_cast<double>(report.values[i]) / kLogScale);
            };
            row.yours_relative = RelativeSpread{ratio(0), ratio(1), ratio(2),
                                                static_cast<std::size_t>(report.values[3])};
        } else if (report.code == kSlow) {
            row.slow[c] = true;
        } else if (report.code == kBrokenCallReport) {
            row.right[c] = false;
            row.broke[c] = true;
            Fail(report.step, FailureKind::BrokenCall, report.values[1], 0, CallCheckOf(report));
        } else {
            row.right[c] = false;
            Fail(report.step, FailureKind::Crash, 0, report.signal, {});
        }
    }

    void OnLost(std::size_t contender, LostHow how, int signal) {
        if (contender == timing_step()) {
            return;  // which contender was being timed is not known: the text's rows stay untimed
        }
        if (how == LostHow::TimedOut) {
            // Right on this text (its result came first) or not yet known: slow, not wrong.
            outcome_->rows[text_now_].slow[contender] = true;
            return;
        }
        outcome_->rows[text_now_].right[contender] = false;
        Fail(text_now_ * per_text_ + contender, FailureKind::Crash, 0, signal, {});
    }

  private:
    std::size_t timing_step() const { return per_text_; }

    // The timing step of text t: every contender checked by this child and fit to be timed, or
    // found so by earlier children (the checker's rows).
    void TimeAll(std::size_t t) {
        TimeInRounds(
            contenders_, laid_, outcome_->repeats, texts_[t].cycles_per_measurement,
            TextTimeout(outcome_->rows[t].bytes) / 2,
            [&](std::size_t c) {
                const SpeedRow &row = outcome_->rows[t];
                const bool timable = timable_here_[c] || (row.right[c] && !row.slow[c]);
                if (timable) {
                    timing_now_ = c;
                }
                return timable;
            },
            t * per_text_);
    }

    // The step of one contender on text t: its result checked, and its call timed against the
    // slow budget; it is timable when both hold.
    void CheckAndBudget(std::size_t t, std::size_t contender) {
        const std::size_t step = t * per_text_ + contender;
        const Contender &c = contenders_[contender];
        uint64_t took = 0;
        std::optional<int64_t> result = CheckedResult(t, contender, &took);
        if (!result) {
            return;
        }
        StepReport report;
        report.step = step;
        report.code = kResult;
        report.values[0] = *result == ExpectedOf(t, contender) ? 1 : 0;
        report.values[1] = *result;
        SendStepReport(report);
        if (report.values[0] == 0) {
            return;  // a wrong search is not timed
        }
        const uint64_t budget = SlowBudgetCycles(outcome_->rows[t].bytes);
        if (took > budget) {
            // One call can be over the budget because the process was preempted or the text
            // was still cold: a routine is slow only when a second, plain call is over it too.
            const uint64_t first_took = took;
            Timed(&took, [&] { return routines::InvokeAs(c.convention, c.function, laid_); });
            took = std::min(took, first_took);
        }
        if (took > budget) {
            report.code = kSlow;
            report.values[0] = static_cast<int64_t>(took);
            SendStepReport(report);
            return;
        }
        timable_here_[contender] = true;
    }

    // The answer the contender must give on text t, in the form its call gives it.
    int64_t ExpectedOf(std::size_t t, std::size_t contender) const {
        const Contender &c = contenders_[contender];
        const int64_t expected = routines::Expected(c.result, laid_, models_[t]);
        return contender == 0 ? CheckedForm(c.convention, expected) : expected;
    }

    // The contender's answer, its call timed for the slow budget: the routine under test is
    // called checked (the trampoline's few cycles are nothing beside the budget), the peers
    // plainly. None when the checked call broke something, which is reported.
    std::optional<int64_t> CheckedResult(std::size_t t, std::size_t contender, uint64_t *took) {
        const Contender &c = contenders_[contender];
        if (contender != 0) {
            return Timed(took, [&] { return routines::InvokeAs(c.convention, c.function, laid_); });
        }
        static WriteWatch watch;
        watch.Take(laid_, PlacedRoom(TextMargin(subject_)));
        const CheckedOutcome checked =
            Timed(took, [&] { return CheckedCall(c.convention, c.function, laid_); });
        const CallCheck broke = checked.broke ? checked.broke : watch.Compare();
        if (broke) {
            SendStepReport(BrokenCallReport(t * per_text_ + contender, ExpectedOf(t, contender),
                                            checked.result, broke));
            return std::nullopt;
        }
        return checked.result;
    }

    void Fail(std::size_t step, FailureKind kind, int64_t actual, int signal,
              const CallCheck &broke) {
        if (step % per_text_ != 0) {
            return;  // only the routine under test is judged
        }
        const TimedText &t = texts_[step / per_text_];
        Failure f;
        f.kind = kind;
        f.set = "timed cases (" + t.name + ")";
        f.input = t.input;
        f.expected = CheckedForm(
            subject_.row.convention,
            routines::Expected(subject_.row.result, SearchOf(t.input), models_[step / per_text_]));
        f.actual = actual;
        f.broke = broke;
        f.signal = signal;
        if (kind == FailureKind::Crash) {
            f.where = "while timed";
        }
        KeepSmallest(&outcome_->failures, f);
    }

    const Subject &subject_;
    const std::vector<Contender> &contenders_;
    const std::vector<TimedText> &texts_;
    SpeedOutcome *outcome_;
    const std::vector<int64_t> models_;
    TextPlacement placement_;
    const std::size_t per_text_;
    routines::Search laid_{};
    std::size_t laid_text_ = SIZE_MAX;
    std::size_t text_now_ = 0;
    // In the child: the contenders checked by this child and fit to be timed, and the one being
    // timed (for a fault in the timing step). The checker's rows tell those of earlier children.
    std::vector<bool> timable_here_;
    std::size_t timing_now_ = 0;
};

}  // namespace

SpeedOutcome RunSpeed(const Subject &subject, const Options &options, Progress *progress) {
    SpeedOutcome outcome;
    const std::vector<Contender> contenders = Contenders(subject);
    const std::vector<TimedText> texts = TimedTexts(options.quick, &outcome.missing_texts);
    outcome.repeats = options.quick ? kQuickRounds : kRounds;
    outcome.real_text_window = options.quick ? kQuickWindow : 0;
    for (const Contender &c : contenders) {
        outcome.contenders.push_back(c.name);
    }
    SpeedRun speed(subject, contenders, texts, &outcome);
    const std::size_t per_text = speed.per_text();
    IsolatedRun run;
    run.count = per_text + 1;
    run.max_lost = per_text + 1;
    run.run = [&](std::size_t contender) { speed.Call(contender); };
    run.on_fault = [&](std::size_t contender, int signal, uintptr_t) {
        speed.OnFault(contender, signal);
    };
    run.on_report = [&](const StepReport &report) { speed.OnReport(report); };
    run.on_lost = [&](std::size_t contender, LostHow how, int signal) {
        speed.OnLost(contender, how, signal);
    };
    const std::size_t steps = texts.size() * (per_text + 1);
    if (progress != nullptr) {
        run.on_progress = [&](std::size_t begun) {
            progress->Show("speed", speed.text_now() * (per_text + 1) + begun, steps);
        };
    }
    for (std::size_t t = 0; t < texts.size(); ++t) {
        speed.SetText(t);
        run.timeout_seconds = TextTimeout(outcome.rows[t].bytes);
        RunIsolated(run);
    }
    if (progress != nullptr) {
        progress->Clear();
    }
    return outcome;
}
