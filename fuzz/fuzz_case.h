#ifndef FUZZ_FUZZ_CASE_H
#define FUZZ_FUZZ_CASE_H

// One fuzz input, decoded: the two texts and the arguments of up to two calls. Every target reads
// the same form, so that one seed corpus generator and one replay test serve them all.
//
// Input bytes:
//   0      alignments: the source's first byte lies (low 4 bits) bytes past a 16-byte boundary,
//          the pattern's (high 4 bits), where the pattern has an allocation of its own
//   1      fill: the byte that fills readable bytes past a text that the input does not give
//   2-3    start of call 1 (int16, little-endian; 0x8000 is INT32_MIN, 0x7FFF INT32_MAX)
//   4      mode of call 1 (int8; 0x80 is INT32_MIN, 0x7F INT32_MAX)
//   5-6    start of call 2, 7 mode of call 2 (call 2 is made by routines that take a start)
//   8      n, the length of the pattern field
//   9...   the pattern field (n bytes, fewer when the input ends first), then the source field
//
// A field is a text's bytes; for a text ended by a NUL, its first NUL ends the text and the bytes
// after it fill the readable bytes past that NUL.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz_case {

struct Call {
    int32_t start;
    int32_t mode;
};

struct FuzzCase {
    uint8_t sourceAlignment = 0;
    uint8_t patternAlignment = 0;
    char fill = 0;
    Call calls[2]{{1, 0}, {1, 0}};
    std::string patternField;
    std::string sourceField;
};

inline constexpr std::size_t kHeaderBytes = 9;

FuzzCase Decode(std::span<const uint8_t> input);

// The input that decodes to the case; starts and modes outside what the form holds are stored as
// the nearest value it holds.
std::string Encode(const FuzzCase &fuzz_case);

}  // namespace fuzz_case

#endif
