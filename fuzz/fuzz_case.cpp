#include "fuzz_case.h"

#include <algorithm>
#include <limits>

namespace fuzz_case {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The extremes of the stored width stand for the extremes of int32_t: the contracts' edge cases
// (INT32_MIN as a start, INT32_MAX as a mode) stay one mutation away.
template <typename Stored>
int32_t Widened(Stored stored) {
    if (stored == std::numeric_limits<Stored>::min()) {
        return kMin;
    }
    if (stored == std::numeric_limits<Stored>::max()) {
        return kMax;
    }
    return stored;
}

template <typename Stored>
Stored Narrowed(int32_t value) {
    if (value == kMin) {
        return std::numeric_limits<Stored>::min();
    }
    if (value == kMax) {
        return std::numeric_limits<Stored>::max();
    }
    const int32_t low = std::numeric_limits<Stored>::min() + 1;
    const int32_t high = std::numeric_limits<Stored>::max() - 1;
    return static_cast<Stored>(std::clamp(value, low, high));
}

int16_t Int16At(const uint8_t *at) {
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

}  // namespace

FuzzCase Decode(std::span<const uint8_t> input) {
    uint8_t header[kHeaderBytes] = {0, 0, 1, 0, 0, 1, 0, 0, 0};
    std::copy_n(input.begin(), std::min(input.size(), kHeaderBytes), header);
    FuzzCase decoded;
    decoded.sourceAlignment = header[0] & 15;
    decoded.patternAlignment = header[0] >> 4;
    decoded.fill = static_cast<char>(header[1]);
    for (std::size_t call = 0; call < 2; ++call) {
        const uint8_t *at = header + 2 + 3 * call;
        decoded.calls[call] = {Widened(Int16At(at)), Widened(static_cast<int8_t>(at[2]))};
    }
    const std::span<const uint8_t> rest = input.subspan(std::min(input.size(), kHeaderBytes));
    const std::size_t pattern_bytes = std::min<std::size_t>(header[8], rest.size());
    decoded.patternField.assign(rest.begin(),
                                rest.begin() + static_cast<std::ptrdiff_t>(pattern_bytes));
    decoded.sourceField.assign(rest.begin() + static_cast<std::ptrdiff_t>(pattern_bytes),
                               rest.end());
    return decoded;
}

std::string Encode(const FuzzCase &fuzz_case) {
    std::string bytes;
    bytes.push_back(static_cast<char>((fuzz_case.sourceAlignment & 15) |
                                      ((fuzz_case.patternAlignment & 15) << 4)));
    bytes.push_back(fuzz_case.fill);
    for (const Call &call : fuzz_case.calls) {
        const auto start = static_cast<uint16_t>(Narrowed<int16_t>(call.start));
        bytes.push_back(static_cast<char>(start & 0xFF));
        bytes.push_back(static_cast<char>(start >> 8));
        bytes.push_back(static_cast<char>(Narrowed<int8_t>(call.mode)));
    }
    const std::size_t pattern_bytes = std::min<std::size_t>(fuzz_case.patternField.size(), 255);
    bytes.push_back(static_cast<char>(pattern_bytes));
    bytes.append(fuzz_case.patternField, 0, pattern_bytes);
    bytes.append(fuzz_case.sourceField);
    return bytes;
}

}  // namespace fuzz_case
