#include "phases/dimension_cases.h"

#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kAllLengthsTo = 300;
constexpr std::size_t kLongestPattern = 4096;
constexpr std::size_t kAllPositionsTo = 64;
constexpr std::size_t kLongestSource = std::size_t{1} << 20;

// A byte no pattern of these sets holds: the filler between the planted texts.
constexpr char kFiller = '.';

// The first length bytes of one fixed irregular sequence of letters and digits (never the
// filler, nor a byte one bit away from it).
std::string PatternText(std::size_t length) {
    static const std::string sequence = [] {
        static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string text;
        uint64_t state = 0x5EED0F1E7735ull;
        for (std::size_t i = 0; i < kLongestPattern; ++i) {
            text.push_back(kLetters[SplitMix(state) % kLetters.size()]);
        }
        return text;
    }();
    return sequence.substr(0, length);
}

// The pattern with its byte at position changed by one bit: equal to it everywhere else.
std::string NearMiss(std::string pattern, std::size_t position) {
    pattern[position] = static_cast<char>(pattern[position] ^ 1);
    return pattern;
}

std::vector<std::size_t> PatternLengths() {
    std::set<std::size_t> lengths;
    for (std::size_t m = 0; m <= kAllLengthsTo; ++m) {
        lengths.insert(m);
    }
    for (std::size_t m = kAllLengthsTo; m <= kLongestPattern; m += m / 8) {
        lengths.insert(m);
    }
    for (std::size_t power = 512; power <= kLongestPattern; power *= 2) {
        lengths.insert({power - 1, power, power + 1});
    }
    lengths.erase(kLongestPattern + 1);
    return {lengths.begin(), lengths.end()};
}

// The positions of a near miss in a pattern of length m: every one to kAllPositionsTo; beyond,
// both ends, the middle, each side of every power of two and a few spread between (fewer when
// quick).
std::vector<std::size_t> MissPositions(std::size_t m, bool quick) {
    std::set<std::size_t> at;
    if (m <= kAllPositionsTo) {
        for (std::size_t p = 0; p < m; ++p) {
            at.insert(p);
        }
        return {at.begin(), at.end()};
    }
    at.insert({0, 1, m / 2, m - 2, m - 1});
    for (std::size_t power = quick ? 32 : 4; power < m; power *= 2) {
        at.insert({power - 1, power, power + 1});
        if (quick) {
            power *= 2;
        }
    }
    const std::size_t spread = quick ? 2 : 6;
    for (std::size_t j = 1; j <= spread; ++j) {
        at.insert(m * j / (spread + 1) + j);
    }
    std::vector<std::size_t> positions;
    for (std::size_t p : at) {
        if (p < m) {
            positions.push_back(p);
        }
    }
    return positions;
}

std::string Filler(std::size_t n) {
    return std::string(n, kFiller);
}

// n bytes of the filler that are not all one byte: the source lengths' texts, which the longer
// patterns start with.
std::string SourceText(std::size_t n) {
    std::string text(n, 'a');
    uint64_t state = 0xA11CE5ull;
    for (std::size_t i = 0; i < n; i += 8) {
        uint64_t bits = SplitMix(state);
        for (std::size_t k = i; k < n && k < i + 8; ++k, bits >>= 8) {
            text[k] = static_cast<char>('a' + bits % 4);
        }
    }
    return text;
}

std::vector<std::size_t> SourceLengths() {
    std::set<std::size_t> lengths{0, 1, 2, 3};
    for (std::size_t power = 4; power <= kLongestSource; power *= 2) {
        lengths.insert({power - 1, power, power + 1});
    }
    // Lengths spread between, from a fixed sequence.
    uint64_t state = 0x1E4674ull;
    for (int i = 0; i < 16; ++i) {
        lengths.insert(LogUniform(state, kLongestSource));
    }
    return {lengths.begin(), lengths.end()};
}

TextCase CutPatternCase(uint64_t seed, std::size_t index, bool with_nul) {
    uint64_t state = seed ^ (0xC2B2AE3D27D4EB4Full * (index + 1));
    const auto below = [&state](uint64_t n) { return n == 0 ? 0 : SplitMix(state) % n; };
    // The source's bytes: 2, 4 or 16 letters, or every byte (but NUL unless with_nul).
    static constexpr std::size_t kAlphabetSizes[] = {2, 4, 16, 256};
    const std::size_t alphabet = kAlphabetSizes[below(4)];
    const unsigned low = alphabet == 256 ? (with_nul ? 0 : 1) : 'a';
    const std::size_t letters = alphabet == 256 ? 256 - low : alphabet;
    TextCase c;
    const std::size_t n = LogUniform(state, kLongestSource);
    c.source.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.source[i] = static_cast<char>(low + below(letters));
    }
    const std::size_t m = LogUniform(state, kLongestPattern);
    if (m > n) {
        // Longer than the source: the source and then more of its bytes.
        c.pattern = c.source + std::string(m - n, static_cast<char>(low));
        return c;
    }
    c.pattern = c.source.substr(below(n - m + 1), m);
    if (m > 0 && below(4) != 0) {
        // Changed at one position to another byte of the alphabet (a near miss of the cut).
        const std::size_t at = below(m);
        const unsigned now = static_cast<unsigned char>(c.pattern[at]) - low;
        c.pattern[at] = static_cast<char>(low + (now + 1 + below(letters - 1)) % letters);
    }
    return c;
}

}  // namespace

CaseSet PatternLengthCases(bool quick) {
    struct Row {
        std::size_t length, position;
    };
    auto rows = std::make_shared<std::vector<Row>>();
    for (std::size_t m : PatternLengths()) {
        if (m == 0) {
            rows->push_back({0, 0});
        }
        for (std::size_t p : MissPositions(m, quick)) {
            rows->push_back({m, p});
        }
    }
    CaseSet set;
    set.name = "pattern lengths 0 to 4096, a near miss at each byte";
    set.count = rows->size();
    set.at = [rows](std::size_t i) {
        const Row row = (*rows)[i];
        const std::string pattern = PatternText(row.length);
        TextCase c;
        c.pattern = pattern;
        if (row.length == 0) {
            c.source = Filler(5);
            return c;
        }
        c.source = Filler(1 + row.position % 7) + NearMiss(pattern, row.position) +
                   Filler(row.length % 5) + pattern + Filler(3);
        return c;
    };
    return set;
}

CaseSet SourceLengthCases() {
    auto lengths = std::make_shared<const std::vector<std::size_t>>(SourceLengths());
    CaseSet set;
    set.name = "empty and longer patterns, sources of 0 to 1 MiB";
    set.count = 3 * lengths->size();
    set.at = [lengths](std::size_t i) {
        const std::size_t n = (*lengths)[i / 3];
        TextCase c;
        c.source = SourceText(n);
        if (i % 3 == 1) {
            c.pattern = c.source + "a";
        } else if (i % 3 == 2) {
            c.pattern = SourceText(n + (n < 64 ? 64 : n));
        }
        return c;
    };
    return set;
}

CaseSet CutPatternCases(uint64_t seed, std::size_t count, bool with_nul) {
    CaseSet set;
    set.name = "patterns cut from random sources, near misses (seed " + std::to_string(seed) + ")";
    set.count = count;
    set.at = [seed, with_nul](std::size_t i) { return CutPatternCase(seed, i, with_nul); };
    return set;
}
