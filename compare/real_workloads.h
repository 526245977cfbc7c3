#ifndef COMPARE_REAL_WORKLOADS_H
#define COMPARE_REAL_WORKLOADS_H

#include <string>
#include <utility>
#include <vector>

#include "workloads.h"

// The workloads of the real haystacks (real_texts.h): every text cut at 64 KiB and 1 MiB and as
// it is, each searched for every pattern of its row of real_patterns.h, for the first match and
// for every match. The texts are read on first use. A text whose file is missing is reported on
// standard error and left out.
void AddRealWorkloads(std::vector<Workload> &all);

// Every pattern of the real workloads, as "<text>/<role>" and the pattern with its control bytes
// written as \xNN, for the run's context (the commonest pair's is computed here from its text).
std::vector<std::pair<std::string, std::string>> RealPatternsUsed();

// The names of the real texts whose files were missing.
const std::vector<std::string> &MissingRealTexts();

#endif
