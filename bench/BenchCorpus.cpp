#include "BenchCorpus.h"

constinit const CorpusBlock BenchCorpus = BuildCorpus(kBenchCorpusTexts);
