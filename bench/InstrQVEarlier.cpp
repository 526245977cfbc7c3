// InstrQVEarlier: the earlier form of InstrQV, kept for searchbench to time. The pair search, the
// masked 4-byte check of pattern bytes 2 to 5, the reads and the results are InstrQV's (the scan
// is shared, searchlib/pair_search.h); what differs is the last step of a candidate: for every
// pattern of three bytes or more (E not zero) the whole pattern is compared byte by byte from
// its byte 0, so bytes 0 to 5 are compared once more, where they always match.
//
// Result: the 1-based position of the first occurrence that lies wholly before the source's
// NUL, 0 for none and for an empty pattern; start and mode are ignored.
//
// Reads: as InstrQV. The byte compare starts at the candidate and stops at the first difference,
// at the source's NUL at the latest, so the bounds stay: no byte before the source, none more
// than 16 past its NUL (the block holding the NUL is the last, its companion one byte longer),
// the pattern's first six bytes (one 16-bit and one 32-bit read) and then bytes up to its NUL.
//
// State: none; reentrant.
#include "InstrQVEarlier.h"

#include "pair_search.h"

namespace {

// A two-byte pattern is accepted by its pair alone; any longer one from its byte 0 on.
struct VerifyFromByte0 {
    static PAIR_SEARCH_INLINE bool Rest(const unsigned char *candidate,
                                        const unsigned char *pattern, uint32_t expected) {
        return expected == 0 || pair_search::RestMatches(candidate, pattern);
    }
};

}  // namespace

uint32_t InstrQVEarlier(int32_t /*start*/, const char *source, const char *pattern,
                        int32_t /*mode*/) {
    return pair_search::Search<VerifyFromByte0>(source, pattern);
}
