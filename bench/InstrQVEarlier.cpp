// InstrQVEarlier: the earlier form of InstrQV, kept for searchbench to time. Its pair search and
// the masked 4-byte check of pattern bytes 2 to 5 are those of InstrQV before its single-loop
// form (the scan of bench/pair_search.h); what differs is the last step of a candidate: for every
// pattern of three bytes or more (E not zero) the whole pattern is compared byte by byte from its
// byte 0, so bytes 0 to 5 are compared once more, where they always match. Timing the two side by
// side shows what skipping those six bytes is worth.
//
// Why the reads stay InstrQV's: the byte compare starts at the candidate and stops at the first
// difference, at the source's NUL at the latest, and reads the pattern only up to its NUL, so it
// reaches no byte that the scan does not already read.
#include "InstrQVEarlier.h"

#include "pair_search.h"
#include "routine_placement.h"

namespace {

// A two-byte pattern is accepted by its pair alone; any longer one from its byte 0 on.
struct VerifyFromByte0 {
    static PAIR_SEARCH_INLINE bool Rest(const unsigned char *candidate,
                                        const unsigned char *pattern, uint32_t expected) {
        return expected == 0 || pair_search::RestMatches(candidate, pattern);
    }
};

}  // namespace

SEARCHLIB_ROUTINE_PAGE_START uint32_t InstrQVEarlier(int32_t /*start*/, const char *source,
                                                     const char *pattern, int32_t /*mode*/) {
    return pair_search::Search<VerifyFromByte0>(source, pattern);
}
