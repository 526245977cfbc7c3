// Built while the bench's library does not yet hold the earlier InstrQV: it has no row.

#include "contestants.h"

std::vector<Contestant> EarlierContestants() {
    return {};
}
