// InstrRef: the reference search, byte by byte with a two-byte prefilter.
//
// At each candidate the source's two bytes are tested against the pattern's first two as one
// 16-bit unit (folded by the case mode), and only a candidate that passes is compared byte by
// byte from the pattern's second byte on. A one-byte pattern takes its own exact scan over the
// TextLengthBytewise bytes from the begin. Written to be checked by eye rather than to be fast:
// its positions are the expected values of the correctness phase.
//
// Why the reads are safe: the 16-bit unit at a candidate on the source's NUL takes the byte after
// the NUL too, and the pattern's first four bytes are loaded as one unit, which is what reaches
// past the texts; the corpus leaves at least 17 bytes after every text. Bytes of the source before
// the begin are read only to check that the begin does not lie beyond the source's NUL; that
// check stops at the begin or at the NUL.
//
// LastMatchPosition holds the position of the last match of a pattern of two bytes or more,
// where a search with start 0 or below begins.
#include <cstddef>
#include <cstring>

#include "routine_placement.h"
#include "searchlib.h"
#include "text_limits.h"

// An offset, not a 32-bit position, so that a continuation goes on after a match that lies past
// the positions the result holds.
static size_t LastMatchPosition = 0;

// The fold sets bit 5: bytes that differ at most in it compare equal.
static constexpr uint8_t kFoldBit = 0x20;

extern "C" SEARCHLIB_ROUTINE_PAGE_START InstrRefResult InstrRef(int32_t start, const char *source,
                                                                const char *pattern, int32_t mode) {
    const InstrRefResult none = {nullptr, 0};
    const size_t begin_offset = start >= 1 ? static_cast<size_t>(start) - 1u : LastMatchPosition;
    const auto *src = reinterpret_cast<const unsigned char *>(source);
    for (size_t i = 0; i < begin_offset; ++i) {
        if (src[i] == 0) {
            return none;  // the begin lies beyond the source's NUL
        }
    }
    const unsigned char *begin = src + begin_offset;

    uint32_t head;  // the pattern's first four bytes, little-endian
    std::memcpy(&head, pattern, sizeof head);
    if ((head & 0xFFu) == 0) {
        return none;  // an empty pattern matches nowhere
    }
    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);

    if ((head & 0xFF00u) == 0) {
        // One byte: compared exactly in every mode; LastMatchPosition is left alone.
        // Up to the NUL itself, not a count of bytes, which a 32-bit length could not hold.
        for (const unsigned char *at = begin; *at != 0; ++at) {
            if (*at == pat[0]) {
                return {reinterpret_cast<const char *>(at),
                        text_limits::PositionOrNone(static_cast<size_t>(at - src))};
            }
        }
        return none;
    }

    // Mode 0 folds nothing, mode 1 every byte, any other mode the pattern's first byte only.
    const uint16_t pair_fold = mode == 0 ? 0 : mode == 1 ? (kFoldBit << 8 | kFoldBit) : kFoldBit;
    const uint8_t rest_fold = mode == 1 ? kFoldBit : 0;
    const uint16_t wanted = static_cast<uint16_t>((head & 0xFFFFu) | pair_fold);

    for (const unsigned char *at = begin;; ++at) {
        uint16_t pair;  // the candidate's byte and the next one, also when the first is the NUL
        std::memcpy(&pair, at, sizeof pair);
        if ((pair & 0xFFu) == 0) {
            return none;
        }
        if (static_cast<uint16_t>(pair | pair_fold) != wanted) {
            continue;
        }
        // The source's NUL ends the compare before any fold, so it equals no pattern byte.
        for (uint32_t k = 1;; ++k) {
            const unsigned char wanted_byte = pat[k];
            if (wanted_byte == 0) {
                const auto offset = static_cast<size_t>(at - src);
                LastMatchPosition = offset + 1u;
                return {reinterpret_cast<const char *>(at), text_limits::PositionOrNone(offset)};
            }
            const unsigned char byte = at[k];
            if (byte == 0 || (byte | rest_fold) != (wanted_byte | rest_fold)) {
                break;
            }
        }
    }
}

// One byte per test, four tests per pass, so that nothing after the NUL is read.
extern "C" uint32_t TextLengthBytewise(const char *text) {
    const char *at = text;
    for (;;) {
        if (at[0] == 0) {
            return text_limits::CountOrMax(static_cast<size_t>(at - text));
        }
        if (at[1] == 0) {
            return text_limits::CountOrMax(static_cast<size_t>(at - text) + 1u);
        }
        if (at[2] == 0) {
            return text_limits::CountOrMax(static_cast<size_t>(at - text) + 2u);
        }
        if (at[3] == 0) {
            return text_limits::CountOrMax(static_cast<size_t>(at - text) + 3u);
        }
        at += 4;
    }
}
