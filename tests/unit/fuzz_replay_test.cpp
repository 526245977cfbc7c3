// The committed fuzz cases replayed on every leg through the fuzzers' own check: each seed of
// the corpus (fuzz/corpus/ROW/, and the expanded targets' fuzz/corpus/expanded-ROW/) and each
// finding kept as a regression case (tests/unit/fuzz_findings/ROW/) must agree with the model of
// its row's contract. Here without
// the fuzzers' sanitizers on most legs, so a finding of a read out of bounds is replayed for its
// result only; the sanitizer legs and the fuzz targets catch the read itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "case_check.h"
#include "case_files.h"
#include "expanded_case.h"
#include "fuzz_case.h"
#include "model.h"
#include "routine_table.h"

namespace {

using fuzz_case::CaseFile;
using fuzz_case::Verdict;

// The folder of an expanded target's cases: expanded-ROW.
constexpr std::string_view kExpanded = "expanded-";

// Checks every file, an expanded target's by its own check; counts the cases of each folder that
// its row's contract covers and that agree.
std::map<std::string, int> Replay(const std::vector<CaseFile> &files) {
    std::map<std::string, int> agreed;
    for (const CaseFile &file : files) {
        const bool expanded = std::string_view(file.row).starts_with(kExpanded);
        const routines::Routine &row = routines::RoutineNamed(
            expanded ? std::string_view(file.row).substr(kExpanded.size()) : file.row);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t *>(file.bytes.data()),
                                             file.bytes.size());
        const fuzz_case::CheckResult result = expanded
                                                  ? fuzz_case::CheckExpanded(row, bytes)
                                                  : fuzz_case::Check(row, fuzz_case::Decode(bytes));
        EXPECT_NE(result.verdict, Verdict::Differs) << file.path.string() << "\n" << result.report;
        agreed[file.row] += result.verdict == Verdict::Agrees ? 1 : 0;
    }
    return agreed;
}

// The findings' folder may be empty; the seeds must hold cases of every row the fuzzers cover.
TEST(FuzzReplay, EverySeedAndKeptFindingAgreesWithTheModel) {
    const std::map<std::string, int> seeds_agreed =
        Replay(fuzz_case::CaseFilesIn(fuzz_case::CorpusDirectory()));
    Replay(fuzz_case::CaseFilesIn(fuzz_case::FindingsDirectory()));
    for (const std::string_view row :
         {"InstrQV", "InstrQVEarlier", "InstrRef", "BM", "BMRavDB", "InString", "InStringR",
          "TextLength", "TextLengthBytewise", "MemRarePairSSE2", "MemRarePairAVX2",
          "MemRarePairAVX512", "MemRarePairAVX512VBMI", "MemRarePairPrepared",
          "expanded-MemRarePairSSE2", "expanded-MemRarePairAVX2", "expanded-MemRarePairAVX512",
          "expanded-MemRarePairAVX512VBMI", "expanded-MemRarePairPrepared"}) {
        const auto found = seeds_agreed.find(std::string(row));
        EXPECT_TRUE(found != seeds_agreed.end() && found->second > 0)
            << "no seed of " << row << " in " << fuzz_case::CorpusDirectory().string();
    }
}

// The seeds are written by Encode and read by Decode: every field must come back as it was,
// the extreme starts and modes included.
TEST(FuzzReplay, EncodedCasesDecodeToThemselves) {
    fuzz_case::FuzzCase original;
    original.sourceAlignment = 15;
    original.patternAlignment = 9;
    original.fill = '\xff';
    original.calls[0] = {INT32_MIN, INT32_MAX};
    original.calls[1] = {-300, -5};
    original.patternField = std::string("ab\0cd", 5);
    original.sourceField = std::string(300, '\x80') + std::string(1, '\0') + "tail";
    const std::string bytes = fuzz_case::Encode(original);
    const fuzz_case::FuzzCase decoded =
        fuzz_case::Decode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()});
    EXPECT_EQ(decoded.sourceAlignment, original.sourceAlignment);
    EXPECT_EQ(decoded.patternAlignment, original.patternAlignment);
    EXPECT_EQ(decoded.fill, original.fill);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(decoded.calls[call].start, original.calls[call].start) << "call " << call;
        EXPECT_EQ(decoded.calls[call].mode, original.calls[call].mode) << "call " << call;
    }
    EXPECT_EQ(decoded.patternField, original.patternField);
    EXPECT_EQ(decoded.sourceField, original.sourceField);
}

// The expanded targets' model is the oracle of their long cases: it must answer as the plain
// model does, on texts small enough for that one (periodic ones, where failure links matter).
TEST(FuzzReplay, TheLinearModelAnswersAsThePlainModel) {
    for (const std::string_view alphabet : {"ab", "abc", "a"}) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            fuzz_case::Expansion e;
            e.shape = static_cast<uint8_t>(seed % 32);
            e.needleLength = 1 + seed % 13;
            e.haystackLength = seed % 97;
            e.plantOffset = seed * 7;
            e.seed = static_cast<uint16_t>(seed);
            e.needleUnit = std::string(alphabet.substr(0, 1 + seed % alphabet.size()));
            e.haystackUnit = std::string(alphabet);
            const fuzz_case::ExpandedTexts texts = fuzz_case::Expand(e);
            const routines::Search search{texts.haystack.data(), texts.haystack.size(),
                                          texts.needle.data(), texts.needle.size()};
            ASSERT_EQ(fuzz_case::LinearModelFind(texts.haystack, texts.needle),
                      routines::ModelFind(search))
                << "haystack \"" << texts.haystack << "\" needle \"" << texts.needle << "\"";
        }
    }
}

// An expansion comes back from its input as it was, and builds the shapes it names: the periodic
// needle from the unit "ab", the plant where asked and the near copy at half its offset.
TEST(FuzzReplay, ExpansionsDecodeToThemselvesAndBuildTheirShapes) {
    fuzz_case::Expansion e;
    e.haystackAlignment = 13;
    e.needleAlignment = 6;
    e.shape = fuzz_case::kPlanted | fuzz_case::kNearCopy;
    e.needleLength = 300;
    e.haystackLength = 5000;
    e.plantOffset = 4000;
    e.seed = 0xBEEF;
    e.needleUnit = "ab";
    e.haystackUnit = "xyz";
    const std::string bytes = fuzz_case::EncodeExpansion(e);
    const fuzz_case::Expansion decoded =
        fuzz_case::DecodeExpansion({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()});
    EXPECT_EQ(decoded.haystackAlignment, e.haystackAlignment);
    EXPECT_EQ(decoded.needleAlignment, e.needleAlignment);
    EXPECT_EQ(decoded.shape, e.shape);
    EXPECT_EQ(decoded.needleLength, e.needleLength);
    EXPECT_EQ(decoded.haystackLength, e.haystackLength);
    EXPECT_EQ(decoded.plantOffset, e.plantOffset);
    EXPECT_EQ(decoded.seed, e.seed);
    EXPECT_EQ(decoded.needleUnit, e.needleUnit);
    EXPECT_EQ(decoded.haystackUnit, e.haystackUnit);
    const fuzz_case::ExpandedTexts texts = fuzz_case::Expand(decoded);
    const std::string periodic = std::string(299, 'a') + "b";
    EXPECT_EQ(texts.needle, periodic);
    ASSERT_EQ(texts.haystack.size(), 5000u);
    EXPECT_EQ(texts.haystack.substr(4000, 300), periodic);
    EXPECT_EQ(texts.haystack.substr(2000, 150), periodic.substr(0, 150));
    EXPECT_EQ(texts.haystack[2150], 'a' ^ 1);
    EXPECT_EQ(texts.haystack.substr(0, 6), "xyzxyz");
    EXPECT_EQ(fuzz_case::LinearModelFind(texts.haystack, texts.needle), 4000);
}

}  // namespace
