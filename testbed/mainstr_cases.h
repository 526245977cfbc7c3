#ifndef TESTBED_MAINSTR_CASES_H
#define TESTBED_MAINSTR_CASES_H

// The three patterns both programs time on Mainstr, each with its eight-byte form (the pattern
// given to BM and BMRavDB) and the 1-based position of its first occurrence in Mainstr, which
// both forms share: the one place these facts are written.

#include <array>
#include <cstdint>

#include "corpus_layout.h"

struct MainstrCase {
    CorpusLabel pattern;
    CorpusLabel eightByteForm;
    uint32_t position;
};

inline constexpr std::array<MainstrCase, 3> kMainstrCases{{
    {CorpusLabel::TestSubE, CorpusLabel::TestSubEx, 2421},
    {CorpusLabel::TestSubD, CorpusLabel::TestSubDx, 2489},
    {CorpusLabel::TestSubX, CorpusLabel::TestSubXx, 2487},
}};

#endif
