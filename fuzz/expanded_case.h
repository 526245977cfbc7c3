#ifndef FUZZ_EXPANDED_CASE_H
#define FUZZ_EXPANDED_CASE_H

// A fuzz input expanded into a long search for a routine that takes its haystack and needle by
// length (MemRarePair's kernels): a few dozen bytes give a haystack of up to 1 MiB and a needle
// of up to 8 KiB, built from a unit of bytes each, repeated or drawn at random from, so that a
// small input reaches what only long texts reach (a long needle's pair from all its bytes, the
// haystack sampled past its first 256 * m starts, the pair chosen again after thousands of
// starts, the switch to Two-Way). Checked against a model that is linear in the lengths (the
// plain model would take n * m steps on a periodic case).
//
// Input bytes (little-endian):
//   0      alignments: the haystack's first byte lies (low 4 bits) bytes past a 16-byte
//          boundary, the needle's (high 4 bits)
//   1      shape, by bits:
//            0  the haystack drawn at random from its unit's bytes, else its unit repeated
//            1  the needle drawn at random from its unit's bytes, else the unit's bytes but
//               its last repeated in turn to m - 1 bytes, then its last ("ab": "aaa...ab";
//               a unit of one byte: m of it)
//            2  the needle planted into the haystack at the plant offset
//            3  a near copy of the needle (its middle byte changed) planted at half that offset
//            4  the needle cut from the haystack at the plant offset instead (after 2 and 3)
//   2-3    m - 1, m at most kMaxNeedle (the value taken modulo it)
//   4-6    n, at most kMaxHaystack (the value taken modulo kMaxHaystack + 1)
//   7-9    the plant offset (modulo the starts, n - m + 1)
//   10-11  the seed of the random draws
//   12     the length of the needle's unit
//   13...  the needle's unit, then the haystack's unit (the rest); an empty unit is one NUL
// A needle longer than the haystack is searched as it is (no match).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "case_check.h"
#include "routine_table.h"

namespace fuzz_case {

inline constexpr std::size_t kMaxNeedle = 8192;
inline constexpr std::size_t kMaxHaystack = std::size_t{1} << 20;
inline constexpr std::size_t kExpandedHeaderBytes = 13;

// The shape's bits.
inline constexpr uint8_t kRandomHaystack = 1;
inline constexpr uint8_t kRandomNeedle = 2;
inline constexpr uint8_t kPlanted = 4;
inline constexpr uint8_t kNearCopy = 8;
inline constexpr uint8_t kCutNeedle = 16;

// What an input says, before the texts are built from it.
struct Expansion {
    uint8_t haystackAlignment = 0;
    uint8_t needleAlignment = 0;
    uint8_t shape = 0;
    std::size_t needleLength = 1;
    std::size_t haystackLength = 0;
    std::size_t plantOffset = 0;
    uint16_t seed = 0;
    std::string needleUnit;
    std::string haystackUnit;
};

Expansion DecodeExpansion(std::span<const uint8_t> input);
// The input that decodes to the expansion (lengths and offsets taken modulo as above).
std::string EncodeExpansion(const Expansion &expansion);

struct ExpandedTexts {
    std::string haystack;
    std::string needle;
};
ExpandedTexts Expand(const Expansion &expansion);

// The offset of the first match of needle (m >= 1) in the haystack, or routines::kNoMatch: by
// Knuth, Morris and Pratt's failure links, linear in n + m.
int64_t LinearModelFind(std::string_view haystack, std::string_view needle);

// The expanded case run against the row (a routine of haystack and needle by length): both texts
// in exact allocations at their alignments, the answer compared with LinearModelFind's through
// the row's result form. The report names the expansion's fields and the texts' first bytes.
CheckResult CheckExpanded(const routines::Routine &row, std::span<const uint8_t> input);

// The expansion of the call that CheckExpanded is making right now, empty between calls.
std::string DescribeExpandedCallInFlight();

}  // namespace fuzz_case

#endif
