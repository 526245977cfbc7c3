/*
 * Builds searchbed's corpus during compilation, so no start-up code fills it.
 */
#include "TestCorpus.h"

constinit const CorpusBlock TestCorpus = BuildCorpus(kCorpusTexts);
