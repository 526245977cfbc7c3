#ifndef COMPARE_REAL_WORKLOADS_H
#define COMPARE_REAL_WORKLOADS_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workloads.h"

// The workloads of the real haystacks (real_texts.h): every text in eight windows of 64 KiB and
// of 1 MiB taken in turn (text_windows.h), as it is, and cut at its first 64 KiB searched every
// call (the repeated cut, its own row), each searched for every pattern of its row of
// real_patterns.h, for the first match and for every match. The texts are read when the
// workloads are made, to check that their windows differ. A text whose file is missing is reported
// on standard error and left out.
void AddRealWorkloads(std::vector<Workload> &all);

// Every pattern of the real workloads, as "<text>/<role>" and the pattern with its control bytes
// written as \xNN, for the run's context (the commonest pair's is computed here from its text).
std::vector<std::pair<std::string, std::string>> RealPatternsUsed();

// What a NUL byte of a text becomes for the routines that end on a NUL.
inline constexpr char kNulReplacement = '\x01';

// The bytes of the real text of that name (a name of kRealTexts), read once; null where its file
// is missing.
const std::string *RealTextBytes(std::string_view name);

// The names of the real texts whose files were missing.
const std::vector<std::string> &MissingRealTexts();

#endif
