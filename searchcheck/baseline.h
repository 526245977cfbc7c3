#ifndef SEARCHCHECK_BASELINE_H
#define SEARCHCHECK_BASELINE_H

// --baseline OLD.json: this run set beside an earlier one, both as their JSON files say them.
// Per text timed in both, the routine's figure relative to the other routines' (the others are
// the same code in both runs, so what moves all of them alike between runs, the machine's state,
// is taken off; SpreadAgainstOthers in phases/speed_figures.h), new over old, and whether that
// is beyond the spread the two runs show. Two spreads count, and a difference must exceed both:
// - within each run, the middle half of its rounds' relative figures: the two must be apart;
// - between the runs, how far unchanged code moved: each other routine's figure relative to the
//   rest of them, new over old, on every text timed in both. On this shared virtual machine the
//   relative figures of the same code moved between two quick runs by up to 8 % (and single
//   ones by 25 %) while each run's middle halves spanned 2 to 4 %: the machine's load changes
//   the routines' speeds by different shares (a text held in L2 more than one in L1), which no
//   single run sees. Their typical move, the median of the absolute log ratios scaled to a
//   standard deviation (x 1.4826), is the spread between the runs; a difference beyond it is
//   one larger than three times it.
// Then the correctness and reach verdicts that changed.

#include <string>
#include <vector>

#include "json_read.h"

struct TextAgainstBaseline {
    std::string text;
    double ratio = 1;  // this run's median relative figure over the earlier run's
    // The middle half of each run's relative figures, as ratios to the earlier run's median.
    double earlier_lower = 1, earlier_upper = 1, now_lower = 1, now_upper = 1;
    bool beyond = false;  // the middle halves are apart and the ratio beyond three times the
                          // spread between the runs
    std::string note;     // the texts' other routines differ, say; empty: none
};

struct BaselineComparison {
    std::string file;     // the earlier run's JSON file, as given
    std::string earlier;  // what it ran: "my_memmem from ./libmy.so (searchcheck 1.2.0)"
    // What differs beyond the routine: the processor, the mode, texts timed in one run only.
    std::vector<std::string> differences;
    std::vector<TextAgainstBaseline> texts;  // in this run's order
    // The spread between the runs, as a ratio (1.02: 2 %); 1 where no other routine was timed on
    // a text of both runs.
    double between_runs = 1;
    std::vector<std::string> changed;  // correctness and reach that changed
    std::string verdict;               // one line
};

// Throws JsonError where earlier is not the JSON file of a searchcheck run.
void CheckBaseline(const JsonValue &earlier);

BaselineComparison CompareWithBaseline(const JsonValue &earlier, const JsonValue &now,
                                       const std::string &file);

#endif
