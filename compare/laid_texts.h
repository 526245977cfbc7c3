#ifndef COMPARE_LAID_TEXTS_H
#define COMPARE_LAID_TEXTS_H

#include <functional>
#include <string>

#include "haystack.h"

// The haystacks of the run, each laid out once on first use and kept for the run: the benchmarks
// run interleaved, so a text is searched again long after it was first laid out.
Haystack &LaidText(const std::string &key, const std::function<std::string()> &text);

#endif
