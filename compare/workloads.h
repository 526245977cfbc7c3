#ifndef COMPARE_WORKLOADS_H
#define COMPARE_WORKLOADS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "haystack.h"

// What a benchmark of a workload times.
enum class Mode : uint8_t {
    First,             // one search for the first match
    Count,             // every match: searching again after each one, from the byte after its end
    CountOverlapping,  // every match: searching again after each one, from the byte after its start
};

// One search, laid out, with the memory it lies in.
struct LaidSearch {
    routines::Search search;
    const Haystack *memory;
};

// A workload's searches as the contestants are given them.
struct LaidWorkload {
    LaidSearch asIs;     // the text as it is
    LaidSearch nulFree;  // for the texts that end on a NUL: NUL bytes replaced (else as asIs)
    // For the rows timed with the pattern's eight-byte form (searchbed's cases), else as asIs.
    LaidSearch eightByteForm;
};

// One workload: a text and a pattern, laid out for every contestant at once; or a pattern and
// several windows of one text (text_windows.h), searched in turn, one per call.
struct Workload {
    // The first part of every benchmark name of this workload, in one of four forms that
    // results.py reads:
    //   searchbed/<pattern>                     the timed cases of searchbed on Mainstr
    //   scaling/m=<pattern bytes>/<end|none>/n=<text bytes>
    //   hard/<case>
    //   real/<text>/<64KiB|1MiB|full|64KiB-repeated>/<pattern role>/<first|count>
    // and the head-to-head workloads (head_to_head.h):
    //   lines/<text>/<pattern role>            each line of a real text, one call a line
    //   needles/<text>/m=<needle bytes>        a late first match in a whole real text
    //   counts/<case>                          every match, overlapping
    //   alphabet/<case>                        texts of few letters, where a table of rare bytes
    //                                          is wrong
    std::string name;
    Mode mode;
    // Lays the texts of one window out (once; later calls find them laid) and writes the pattern
    // into them.
    std::function<LaidWorkload(std::size_t window)> lay;
    // How many windows it is searched in (1: the same text every call).
    std::size_t windows = 1;
    // Whether only the head-to-head contestants run on it (head_to_head.h).
    bool headToHead = false;
};

// A workload of one synthetic text under the key (no NUL in it), searched for the pattern; the
// text is made on first use.
Workload Synthetic(std::string name, std::string key, std::function<std::string()> text,
                   std::string pattern, Mode mode = Mode::First);

// A workload of kWindowsPerCut disjoint windows of `window` bytes of one synthetic text (no NUL in
// it), searched in turn for the pattern; the text is made on first use, and its windows must
// differ.
Workload Windowed(std::string name, std::size_t window, std::function<std::string()> text,
                  std::string pattern, Mode mode = Mode::First);

// Every workload, in the order they run: searchbed's cases, the real texts, the scaling series,
// the hard cases. Reports on standard error the real texts that are missing.
const std::vector<Workload> &Workloads();

#endif
