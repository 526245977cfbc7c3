// The long sources are computed from the case's index alone (case_sets.h): a filler over "ab",
// in which the pattern, which holds a 'c', can never match, then the pattern or its near-miss.
#include "phases/long_cases.h"

#include <array>
#include <memory>
#include <vector>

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

// The filler of the longest source, made once per process and cut for each case (a prefix of a
// longer filler is the shorter one).
constexpr std::size_t kLongest = kPowerOf24 + 1;
const std::string &SharedFiller() {
    static const std::string filler = Filler(kLongest + 64);
    return filler;
}

TextCase LongCase(std::size_t index) {
    const std::size_t m = kPattern.size();
    if (index < 2 * kSizes.size()) {
        const std::size_t n = kSizes[index / 2];
        std::string source = SharedFiller().substr(0, n - m) + kPattern;
        if (index % 2 == 1) {
            source.back() = 'a';  // a miss on the last byte: "abcaa"
        }
        return {std::move(source), kPattern};
    }
    const std::size_t at = kJustPast[index - 2 * kSizes.size()];
    return {SharedFiller().substr(0, at) + kPattern + Filler(64), kPattern};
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

namespace {

// The long offset cases' pattern: none of its bytes is 'a' or 'b', so it cannot match in the
// filler, and a near miss of it differs in one byte only.
const std::string kOffsetPattern = "QUIXOTIC";

struct Planted {
    std::size_t length;  // the source's
    std::size_t at;      // where the pattern, or its near miss, starts
    bool near_miss;      // a near miss at `at`, then a match right after it
};

std::vector<Planted> OffsetRows(bool quick) {
    const std::size_t m = kOffsetPattern.size();
    std::vector<std::size_t> offsets;
    for (std::size_t k = 1; k <= 24; ++k) {
        const std::size_t power = std::size_t{1} << k;
        offsets.insert(offsets.end(), {power - 1, power, power + 1});
    }
    for (std::size_t pages : {3, 5, 7, 100, 1000, 4095}) {
        offsets.push_back(pages * 4096);
    }
    uint64_t state = 0x0FF5E75ull;
    for (int i = 0; i < 8; ++i) {
        offsets.push_back(LogUniform(state, kPowerOf24 - 64));
    }
    std::vector<Planted> rows;
    for (std::size_t at : offsets) {
        // A little after the match, by an amount that varies with the offset.
        const std::size_t tail = at % 61;
        rows.push_back({at + m + tail, at, false});
        // When quick, the near misses past 1 MiB at the powers of two only.
        if (!quick || at <= (std::size_t{1} << 20) || (at & (at - 1)) == 0) {
            rows.push_back({at + 2 * m + 1 + tail, at, true});
        }
    }
    for (std::size_t n : {std::size_t{1} << 20 | 3, std::size_t{3} << 20 | 5, kPowerOf24}) {
        rows.push_back({n, n / 2 - m / 2, false});  // across the middle
        rows.push_back({n, n / 2, false});
    }
    for (std::size_t k = quick ? 16 : 12; k <= 24; quick ? k += 4 : ++k) {
        const std::size_t power = std::size_t{1} << k;
        for (std::size_t n : {power - 1, power, power + 1}) {
            rows.push_back({n, n - m, false});
        }
    }
    return rows;
}

}  // namespace

CaseSet LongOffsetCases(bool quick) {
    auto rows = std::make_shared<const std::vector<Planted>>(OffsetRows(quick));
    CaseSet set;
    set.name = "matches and near misses at offsets to 16 MiB";
    set.count = rows->size();
    set.at = [rows](std::size_t i) {
        const Planted row = (*rows)[i];
        const std::size_t m = kOffsetPattern.size();
        TextCase c;
        c.pattern = kOffsetPattern;
        c.source = SharedFiller().substr(0, row.length);
        std::size_t match = row.at;
        if (row.near_miss) {
            std::string miss = kOffsetPattern;
            miss[i % m] = static_cast<char>(miss[i % m] ^ 1);
            c.source.replace(row.at, m, miss);
            match = row.at + m + 1;
        }
        c.source.replace(match, m, kOffsetPattern);
        return c;
    };
    set.timeout_seconds = kLongSourceTimeout;
    return set;
}
