#ifndef SEARCHCHECK_CHECK_RESULT_H
#define SEARCHCHECK_CHECK_RESULT_H

// Everything one run found, as the text report and the JSON file show it.

#include <array>
#include <optional>
#include <string>

#include "baseline.h"
#include "call/subject.h"
#include "options.h"
#include "phases/correctness.h"
#include "phases/reach.h"
#include "phases/speed.h"

struct CheckResult {
    const Subject *subject = nullptr;
    const Options *options = nullptr;
    CorrectnessOutcome correctness;
    ReachOutcome reach;
    std::optional<SpeedOutcome> speed;
    // Where each failure of a kind with an input too long to print was written whole
    // (failure_input.h), by FailureKind; empty where none was.
    std::array<std::string, kFailureKinds> failure_files;
    // With --baseline: this run set beside the earlier one.
    std::optional<BaselineComparison> baseline;

    // The failures of every phase, the smallest input of each kind.
    std::vector<Failure> AllFailures() const {
        std::vector<Failure> all = correctness.first_of_kind;
        for (const Failure &f : reach.failures) {
            KeepSmallest(&all, f);
        }
        if (speed) {
            for (const Failure &f : speed->failures) {
                KeepSmallest(&all, f);
            }
        }
        return all;
    }
    // Cases left out because the whole run's time was spent (--max-time).
    bool cut_short() const { return correctness.cut_short() || reach.out_of_time; }
    bool passed() const { return AllFailures().empty() && reach.within() && !cut_short(); }
};

// "the source's NUL" or "the source's end", as the routine's texts end.
std::string BoundLabel(const Subject &subject, Bound bound);

std::string TextReport(const CheckResult &result, const std::string &version);
std::string JsonReport(const CheckResult &result, const std::string &version);

#endif
