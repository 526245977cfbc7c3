#ifndef TESTBED_CORRECTNESS_TABLE_H
#define TESTBED_CORRECTNESS_TABLE_H

// The cases of the correctness phase, in the order they run: a pattern searched in a source of
// the corpus from its first byte, with the label a failing case writes ("\r\n", the source's name,
// ", ", the pattern's name, ":  \t"). The expected result is not stored: the reference search
// gives it in the run. Four pairs of cases repeat a search (1 and 40, 8 and 16, 9 and 17, 10 and
// 30); each case of a pair runs and reports on its own.

#include <array>

#include "console.h"
#include "corpus_layout.h"

struct CaseEntry {
    const char *label;  // a "..."_text literal
    CorpusLabel source;
    CorpusLabel pattern;
};

inline constexpr std::array<CaseEntry, 43> kCorrectnessCases = [] {
    using enum CorpusLabel;
    return std::array<CaseEntry, 43>{{
        {"\r\nSmSrcU, SmPat7:  \t"_text, SmSrcU, SmPat7},
        {"\r\nSmSrcA, SmPat1:  \t"_text, SmSrcA, SmPat1},
        {"\r\nMainstr, TestSubEx:  \t"_text, Mainstr, TestSubEx},
        {"\r\nMainstr, TestSubDx:  \t"_text, Mainstr, TestSubDx},
        {"\r\nMainstr, TestSubXx:  \t"_text, Mainstr, TestSubXx},
        {"\r\nSzTest1, SzMatch1:  \t"_text, SzTest1, SzMatch1},
        {"\r\nSmSrcUE, SmPat2:  \t"_text, SmSrcUE, SmPat2},
        {"\r\nBigSrcA, SmPat2:  \t"_text, BigSrcA, SmPat2},
        {"\r\nBigSrcU, SmPat2:  \t"_text, BigSrcU, SmPat2},
        {"\r\nSmSrcU, SmPat2:  \t"_text, SmSrcU, SmPat2},
        {"\r\nSmSrcU2, SmPat5:  \t"_text, SmSrcU2, SmPat5},
        {"\r\nSmSrcU3, SmPat5:  \t"_text, SmSrcU3, SmPat5},
        {"\r\nSmSrcU15, SmPat5:  \t"_text, SmSrcU15, SmPat5},
        {"\r\nBigSrcA, SmPat1:  \t"_text, BigSrcA, SmPat1},
        {"\r\nBigSrcU, SmPat1:  \t"_text, BigSrcU, SmPat1},
        {"\r\nBigSrcA, SmPat2:  \t"_text, BigSrcA, SmPat2},
        {"\r\nBigSrcU, SmPat2:  \t"_text, BigSrcU, SmPat2},
        {"\r\nBigSrcA, SmPat3:  \t"_text, BigSrcA, SmPat3},
        {"\r\nBigSrcU, SmPat3:  \t"_text, BigSrcU, SmPat3},
        {"\r\nBigSrcA, SmPat4:  \t"_text, BigSrcA, SmPat4},
        {"\r\nBigSrcU, SmPat4:  \t"_text, BigSrcU, SmPat4},
        {"\r\nBigSrcA, SmPat5:  \t"_text, BigSrcA, SmPat5},
        {"\r\nBigSrcU, SmPat5:  \t"_text, BigSrcU, SmPat5},
        {"\r\nBigSrcA, SmPat6:  \t"_text, BigSrcA, SmPat6},
        {"\r\nBigSrcU, SmPat6:  \t"_text, BigSrcU, SmPat6},
        {"\r\nBigSrcA, SmPat7:  \t"_text, BigSrcA, SmPat7},
        {"\r\nBigSrcU, SmPat7:  \t"_text, BigSrcU, SmPat7},
        {"\r\nSmSrcU, SmPat1:  \t"_text, SmSrcU, SmPat1},
        {"\r\nSmSrcA, SmPat2:  \t"_text, SmSrcA, SmPat2},
        {"\r\nSmSrcU, SmPat2:  \t"_text, SmSrcU, SmPat2},
        {"\r\nSmSrcA, SmPat3:  \t"_text, SmSrcA, SmPat3},
        {"\r\nSmSrcU, SmPat3:  \t"_text, SmSrcU, SmPat3},
        {"\r\nSmSrcA, SmPat4:  \t"_text, SmSrcA, SmPat4},
        {"\r\nSmSrcU, SmPat4:  \t"_text, SmSrcU, SmPat4},
        {"\r\nSmSrcA, SmPat5:  \t"_text, SmSrcA, SmPat5},
        {"\r\nSmSrcU, SmPat5:  \t"_text, SmSrcU, SmPat5},
        {"\r\nSmSrcA, SmPat6:  \t"_text, SmSrcA, SmPat6},
        {"\r\nSmSrcU, SmPat6:  \t"_text, SmSrcU, SmPat6},
        {"\r\nSmSrcA, SmPat7:  \t"_text, SmSrcA, SmPat7},
        {"\r\nSmSrcU, SmPat7:  \t"_text, SmSrcU, SmPat7},
        {"\r\nMainstr, TestSubE:  \t"_text, Mainstr, TestSubE},
        {"\r\nMainstr, TestSubD:  \t"_text, Mainstr, TestSubD},
        {"\r\nMainstr, TestSubX:  \t"_text, Mainstr, TestSubX},
    }};
}();

#endif
