#ifndef TESTBED_TESTCORPUS_H
#define TESTBED_TESTCORPUS_H

#include "corpus_layout.h"

// searchbed's corpus block, read-only, in the program's constant data. It is defined in one
// source (TestCorpus.cpp): the texts are reached by address only, and the searches must not be
// folded against a block whose bytes the compiler can see.
extern const CorpusBlock TestCorpus;

// The address of a text of searchbed's corpus.
constexpr const char *CorpusText(CorpusLabel label) {
    return TextOf(TestCorpus, kCorpusTexts, label);
}

#endif
