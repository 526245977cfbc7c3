#ifndef TESTS_UNIT_CORRECTNESS_CASES_H
#define TESTS_UNIT_CORRECTNESS_CASES_H

// The 43 cases of searchbed's correctness phase, in its order, with the position each gives on
// searchbed's corpus (the first occurrence, 1-based; 0 for none). Written out here on their own,
// so that a search that is wrong in the same way as the reference is still caught; the positions
// of the timed patterns in Mainstr are those of kMainstrCases, checked against the corpus itself
// by the corpus tests.

#include <cstdint>
#include <iterator>

#include "corpus_layout.h"
#include "mainstr_cases.h"

namespace correctness_cases {

struct CorrectnessCase {
    CorpusLabel source;
    CorpusLabel pattern;
    uint32_t position;
};

inline constexpr CorrectnessCase kCases[] = {
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat7, 51},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat1, 0},
    {CorpusLabel::Mainstr, kMainstrCases[0].eightByteForm, kMainstrCases[0].position},
    {CorpusLabel::Mainstr, kMainstrCases[1].eightByteForm, kMainstrCases[1].position},
    {CorpusLabel::Mainstr, kMainstrCases[2].eightByteForm, kMainstrCases[2].position},
    {CorpusLabel::SzTest1, CorpusLabel::SzMatch1, 38},
    {CorpusLabel::SmSrcUE, CorpusLabel::SmPat2, 15},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat2, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat2, 615},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat2, 15},
    {CorpusLabel::SmSrcU2, CorpusLabel::SmPat5, 15},
    {CorpusLabel::SmSrcU3, CorpusLabel::SmPat5, 15},
    {CorpusLabel::SmSrcU15, CorpusLabel::SmPat5, 15},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat1, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat1, 615},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat2, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat2, 615},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat3, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat3, 615},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat4, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat4, 615},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat5, 615},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat5, 615},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat6, 635},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat6, 635},
    {CorpusLabel::BigSrcA, CorpusLabel::SmPat7, 635},
    {CorpusLabel::BigSrcU, CorpusLabel::SmPat7, 635},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat1, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat2, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat2, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat3, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat3, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat4, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat4, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat5, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat5, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat6, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat6, 15},
    {CorpusLabel::SmSrcA, CorpusLabel::SmPat7, 0},
    {CorpusLabel::SmSrcU, CorpusLabel::SmPat7, 51},
    {CorpusLabel::Mainstr, kMainstrCases[0].pattern, kMainstrCases[0].position},
    {CorpusLabel::Mainstr, kMainstrCases[1].pattern, kMainstrCases[1].position},
    {CorpusLabel::Mainstr, kMainstrCases[2].pattern, kMainstrCases[2].position},
};
static_assert(std::size(kCases) == 43);

}  // namespace correctness_cases

#endif
