#ifndef SEARCHCHECK_CHECK_RESULT_H
#define SEARCHCHECK_CHECK_RESULT_H

// Everything one run found, as the text report and the JSON file show it.

#include <optional>
#include <string>

#include "correctness.h"
#include "options.h"
#include "reach.h"
#include "speed.h"
#include "subject.h"

struct CheckResult {
    const Subject *subject = nullptr;
    const Options *options = nullptr;
    CorrectnessOutcome correctness;
    ReachOutcome reach;
    std::optional<SpeedOutcome> speed;

    // Every failure of every phase, one per kind and phase.
    std::vector<Failure> AllFailures() const {
        std::vector<Failure> all = correctness.first_of_kind;
        all.insert(all.end(), reach.failures.begin(), reach.failures.end());
        if (speed) {
            all.insert(all.end(), speed->failures.begin(), speed->failures.end());
        }
        return all;
    }
    bool passed() const { return AllFailures().empty() && reach.within(); }
};

// "the source's NUL" or "the source's end", as the routine's texts end.
std::string BoundLabel(const Subject &subject, Bound bound);

std::string TextReport(const CheckResult &result, const std::string &version);
std::string JsonReport(const CheckResult &result, const std::string &version);

#endif
