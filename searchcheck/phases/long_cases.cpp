// The long sources are computed from the case's index alone (case_sets.h): a filler over "ab",
// in which the pattern, which holds a 'c', can never match, then the pattern or its near-miss.
#include "phases/long_cases.h"

#include <array>

namespace {

constexpr std::size_t kPowerOf16 = std::size_t{1} << 16;
constexpr std::size_t kPowerOf24 = std::size_t{1} << 24;
constexpr std::array<std::size_t, 5> kSizes{kPowerOf16 - 1, kPowerOf16, kPowerOf16 + 1, kPowerOf24,
                                            kPowerOf24 + 1};
// Where a match just past a power of two starts: one byte past it.
constexpr std::array<std::size_t, 2> kJustPast{kPowerOf16 + 1, kPowerOf24 + 1};

const std::string kPattern = "abcab";

// n bytes over "ab" in a fixed irregular order, so that the pattern's first two bytes match often
// and its third never.
std::string Filler(std::size_t n) {
    std::string text(n, 'a');
    uint32_t state = 0x9E3779B9u;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        text[i] = (state >> 28) & 1 ? 'b' : 'a';
    }
    return text;
}

TextCase LongCase(std::size_t index) {
    const std::size_t m = kPattern.size();
    if (index < 2 * kSizes.size()) {
        const std::size_t n = kSizes[index / 2];
        std::string source = Filler(n - m) + kPattern;
        if (index % 2 == 1) {
            source.back() = 'a';  // a miss on the last byte: "abcaa"
        }
        return {std::move(source), kPattern};
    }
    const std::size_t at = kJustPast[index - 2 * kSizes.size()];
    return {Filler(at) + kPattern + Filler(64), kPattern};
}

}  // namespace

CaseSet LongSourceCases() {
    CaseSet set;
    set.name = "long sources (65535 to 16 MiB + 1 bytes)";
    set.count = 2 * kSizes.size() + kJustPast.size();
    set.at = LongCase;
    set.timeout_seconds = kLongSourceTimeout;
    return set;
}
