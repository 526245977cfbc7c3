// The earlier InstrQV of searchbench, timed beside the current one: same contract, same call.

#include "InstrQVEarlier.h"
#include "contestants.h"

namespace {

int64_t CallInstrQVEarlier(const SearchArgs &a) {
    return InstrQVEarlier(1, a.text, a.pattern, 0);
}

}  // namespace

std::vector<Contestant> EarlierContestants() {
    return {Row<&CallInstrQVEarlier>(
        {.name = "InstrQVEarlier", .expected = &ExpectPosition, .bytesPastNul = 16})};
}
