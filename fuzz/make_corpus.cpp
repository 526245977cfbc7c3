// Writes the seed corpus of each named fuzz target: fuzz_make_corpus DIRECTORY ROW...
//
// For each row of the table it writes DIRECTORY/ROW/<family>-<n>, one encoded case per file,
// from the correctness cases, the Mainstr cases (with starts at and after their positions) and
// the rows that have broken fast searches elsewhere, leaving out searches outside the row's
// contract. Texts lie at alignments that change from case to case, and the bytes readable past
// a text hold the pattern's first byte, so that a read too far tends to find a false match.
// TextLength's rows get the sources alone, with 0x01 after the NUL (the byte that borrows into a
// false NUL flag). A folder named expanded-ROW gets the expanded target's seeds (expanded_case.h):
// each a long search that reaches one path of MemRarePair's that short texts do not.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TestCorpus.h"
#include "case_check.h"
#include "correctness_table.h"
#include "expanded_case.h"
#include "fuzz_case.h"
#include "mainstr_cases.h"
#include "routine_table.h"
#include "search_test_texts.h"

namespace {

using fuzz_case::Call;
using fuzz_case::FuzzCase;

struct Seed {
    std::string family;
    std::string source;
    std::string pattern;
    int32_t matchOffset = -1;  // where to start the calls, when not at the source's start
};

std::vector<Seed> Seeds() {
    std::vector<Seed> seeds;
    for (const CaseEntry &entry : kCorrectnessCases) {
        seeds.push_back({"correctness", CorpusText(entry.source), CorpusText(entry.pattern)});
    }
    for (const MainstrCase &timed : kMainstrCases) {
        for (const CorpusLabel pattern : {timed.pattern, timed.eightByteForm}) {
            seeds.push_back({"mainstr", CorpusText(CorpusLabel::Mainstr), CorpusText(pattern),
                             static_cast<int32_t>(timed.position) - 1});
        }
    }
    for (const search_test::SearchRow &row : search_test::ClassicRows()) {
        seeds.push_back({"classic", row.source, row.pattern});
    }
    return seeds;
}

FuzzCase CaseFor(const routines::Routine &row, const Seed &seed, std::size_t index) {
    FuzzCase c;
    c.sourceAlignment = static_cast<uint8_t>(index % 16);
    c.patternAlignment = static_cast<uint8_t>(index * 7 % 16);
    const int32_t first =
        fuzz_case::WholeSourceStart(row.convention) + std::max(seed.matchOffset, 0);
    c.calls[0] = Call{first, 0};
    c.calls[1] = Call{first + 1, index % 2 == 0 ? 1 : 2};
    if (routines::IsSearch(row)) {
        c.fill = seed.pattern.empty() ? 'Z' : seed.pattern[0];
        c.patternField = seed.pattern;
    } else {
        c.fill = '\x01';
    }
    c.sourceField = seed.source;
    return c;
}

bool InContract(const routines::Routine &row, const Seed &seed) {
    return !routines::IsSearch(row) ||
           (seed.pattern.size() >= row.minPattern && seed.pattern.size() <= row.maxPattern);
}

void WriteCorpus(const std::filesystem::path &directory, const routines::Routine &row) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::set<std::string> written;
    std::size_t index = 0;
    for (const Seed &seed : Seeds()) {
        if (!InContract(row, seed)) {
            continue;
        }
        const std::string bytes = fuzz_case::Encode(CaseFor(row, seed, index));
        if (!written.insert(routines::IsSearch(row) ? bytes : seed.source).second) {
            continue;  // the same case again (a repeated correctness case, a shared source)
        }
        ++index;
        const std::string name = seed.family + "-" + std::to_string(index);
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    std::printf("%s: %zu seeds\n", std::string(row.name).c_str(), index);
}

// The expanded seeds, each named by what it reaches.
struct ExpandedSeed {
    std::string name;
    fuzz_case::Expansion expansion;
};

std::vector<ExpandedSeed> ExpandedSeeds() {
    using namespace fuzz_case;
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string all_bytes;
    for (int byte = 0; byte < 256; ++byte) {
        all_bytes.push_back(static_cast<char>(byte));
    }
    std::string false_pairs = "QeZee";
    false_pairs.append(59, 'e');
    const auto seed = [](std::string name, uint8_t shape, std::size_t m, std::size_t n,
                         std::size_t plant, std::string needle_unit, std::string haystack_unit) {
        Expansion e;
        e.shape = shape;
        e.needleLength = m;
        e.haystackLength = n;
        e.plantOffset = plant;
        e.seed = 29;
        e.needleUnit = std::move(needle_unit);
        e.haystackUnit = std::move(haystack_unit);
        return ExpandedSeed{std::move(name), e};
    };
    const uint8_t random = kRandomHaystack | kRandomNeedle;
    return {
        // a long needle whose runs of four bytes the haystack lacks: spans passed over, one
        // scanned for a near copy, the match late
        seed("sampled", random | kPlanted | kNearCopy, 300, 400000, 300000, upper, lower),
        // "aaa...ab" in a run of "a": every span may hold a match, runs of them scanned unsampled
        seed("sampled-periodic", 0, 300, 300000, 0, "ab", "a"),
        // a long needle cut late from random bytes: a real match where the haystack is sampled
        seed("sampled-cut", kRandomHaystack | kCutNeedle, 1000, 600000, 550000, "", all_bytes),
        // random "a" and "b", the needle of them too: the pair passes everywhere, Two-Way
        seed("two-way-long", random | kPlanted, 300, 200000, 150000, "ab", "ab"),
        // "zqzq...zqq" in "zqzq...": a check of 83 bytes every other start, Two-Way
        seed("two-way", 0, 83, 100000, 0, "zqq", "zq"),
        // the table's pair "Q" and "Z" every 64 bytes: the pair chosen again, the match late
        seed("rechoice", kPlanted, 5, 100000, 90000, "QeZek", false_pairs),
        // a long needle cut late from random DNA: its pair passes often
        seed("rechoice-dna", kRandomHaystack | kCutNeedle, 400, 300000, 250000, "", "acgt"),
    };
}

void WriteExpandedCorpus(const std::filesystem::path &directory) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::size_t index = 0;
    for (ExpandedSeed &seed : ExpandedSeeds()) {
        seed.expansion.haystackAlignment = static_cast<uint8_t>(index * 5 % 16);
        seed.expansion.needleAlignment = static_cast<uint8_t>(index * 3 % 16);
        ++index;
        std::ofstream(directory / seed.name, std::ios::binary)
            << fuzz_case::EncodeExpansion(seed.expansion);
    }
    std::printf("%s: %zu seeds\n", directory.filename().string().c_str(), index);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY ROW...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("expanded-")) {
            WriteExpandedCorpus(std::filesystem::path(argv[1]) / argv[i]);
            continue;
        }
        const routines::Routine &row = routines::RoutineNamed(argv[i]);
        WriteCorpus(std::filesystem::path(argv[1]) / argv[i], row);
    }
    return 0;
}
