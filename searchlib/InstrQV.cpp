// InstrQV: first occurrence of a pattern in a source, found through the pattern's first two
// bytes as one 16-bit pair, 16 source bytes per step. SSE2 compares the pair with the eight
// 16-bit lanes of a block (even offsets) and of its companion one byte later (odd offsets); the
// NUL test compares each byte with the even compare result, so no zero vector is needed. Each
// candidate, taken by lowest set bit, passes one masked 4-byte compare of pattern bytes 2 to 5
// and, for patterns of six bytes or more, a byte-by-byte compare from pattern byte 6 on. A
// one-byte pattern takes a single-byte scan. A pattern whose pair holds a 0xFF, which the NUL
// test would take for an end inside a matching lane, is scanned with a zero compare instead.
//
// Result: the 1-based position of the first occurrence that lies wholly before the source's
// NUL, 0 for none and for an empty pattern; start and mode are ignored.
//
// Reads: the first block at the source's own address, later blocks on 16-byte boundaries, each
// with the byte after it, and the block holding the NUL is the last; a candidate check reads up
// to 3 past the NUL. So no byte before the source and none more than 16 past its NUL is read:
// the caller keeps 16 bytes readable after the NUL. The pattern's first six bytes are read
// (one 16-bit and one 32-bit read; the bytes past its NUL are masked off), then bytes 6 on up to
// its NUL; a one-byte pattern is read in bytes 0 and 1 only, an empty one in byte 0 only.
//
// State: none; reentrant.
#include "pair_search.h"
#include "searchlib.h"

namespace {

// Pair and masked 4-byte check cover pattern bytes 0 to 5: a longer pattern (E above 0xFFFFFF
// exactly when bytes 2 to 5 hold no NUL) is compared on from byte 6.
struct VerifyFromByte6 {
    static PAIR_SEARCH_INLINE bool Rest(const unsigned char *candidate,
                                        const unsigned char *pattern, uint32_t expected) {
        return expected <= 0xFFFFFFu || pair_search::RestMatches(candidate + 6, pattern + 6);
    }
};

}  // namespace

uint32_t InstrQV(int32_t /*start*/, const char *source, const char *pattern, int32_t /*mode*/) {
    return pair_search::Search<VerifyFromByte6>(source, pattern);
}
