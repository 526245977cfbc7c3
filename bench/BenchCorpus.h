#ifndef BENCH_BENCHCORPUS_H
#define BENCH_BENCHCORPUS_H

#include "corpus_layout.h"

// searchbench's corpus: searchbed's block with two sources changed. SmSrcA is 50 bytes with a
// capital "X" and no decoy after it; SmSrcU holds the same 50 bytes as SmSrcU2. Every offset stays
// as it is, since each source after them starts on its own 16-byte boundary.
inline constexpr CorpusTable kBenchCorpusTexts = WithChanges(
    kCorpusTexts, {
                      {CorpusLabel::SmSrcA, Placement::NextBoundary,
                       "12345678901234X6789?12345678901234X678901234567890"},
                      {CorpusLabel::SmSrcADecoy, Placement::Absent, {}},
                      {CorpusLabel::SmSrcU, Placement::NextBoundary, corpus_detail::kSmSrcU2Text},
                  });

// Defined in BenchCorpus.cpp, for the reason TestCorpus is.
extern const CorpusBlock BenchCorpus;

// The address of a text of searchbench's corpus.
constexpr const char *BenchCorpusText(CorpusLabel label) {
    return TextOf(BenchCorpus, kBenchCorpusTexts, label);
}

#endif
