#ifndef TESTBED_PHASES_H
#define TESTBED_PHASES_H

// The phases of a searchbed run, in the order the run calls them.

// Checks InstrQV against InstrRef on the fixed cases; writes a report per disagreement and adds
// each to ErrorCount.
void RunCorrectness();

// Measures the cycles per call of BM, BMRavDB, InString and InstrQV and writes a line for each;
// leaves the group averages and the InstrQV group's sum and count in the run-wide values.
void RunTimings();

// Writes the averages, the InstrQV : InString ratio and the code sizes.
void WriteSummary();

#endif
