#include "head_to_head.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "peer_contestants.h"

namespace {

// The rows of the table of routines that run on the head-to-head workloads.
constexpr std::array<std::string_view, 6> kHeadToHeadRows{
    "MemRarePair", "MemRarePairSSE2", "InstrQV", "strstr", "memmem", "string_view::find"};

}  // namespace

bool InHeadToHead(const Contestant &contestant) {
    if (contestant.routine == nullptr) {
        return false;  // the load floors: no search
    }
    if (contestant.routine == &PeerFacts()) {
        return true;
    }
    return std::find(kHeadToHeadRows.begin(), kHeadToHeadRows.end(), contestant.name) !=
           kHeadToHeadRows.end();
}
