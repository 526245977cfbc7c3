#ifndef TESTBED_TESTCORPUS_H
#define TESTBED_TESTCORPUS_H

#include "corpus_layout.h"

// searchbed's corpus block, read-only, in the program's constant data.
inline constexpr CorpusBlock TestCorpus = BuildCorpus(kCorpusTexts);

// The address of a text of searchbed's corpus.
constexpr const char *CorpusText(CorpusLabel label) {
    return TextOf(TestCorpus, kCorpusTexts, label);
}

#endif
