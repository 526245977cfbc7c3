// The committed fuzz cases replayed on every leg through the fuzzers' own check: each seed of
// the corpus (fuzz/corpus/ROW/) and each finding kept as a regression case
// (tests/unit/fuzz_findings/ROW/) must agree with the model of its row's contract. Here without
// the fuzzers' sanitizers on most legs, so a finding of a read out of bounds is replayed for its
// result only; the sanitizer legs and the fuzz targets catch the read itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "case_check.h"
#include "case_files.h"
#include "fuzz_case.h"
#include "routine_table.h"

namespace {

using fuzz_case::CaseFile;
using fuzz_case::Verdict;

// Checks every file; counts the cases of each row that its contract covers and that agree.
std::map<std::string, int> Replay(const std::vector<CaseFile> &files) {
    std::map<std::string, int> agreed;
    for (const CaseFile &file : files) {
        const routines::Routine &row = routines::RoutineNamed(file.row);
        const std::string_view bytes = file.bytes;
        const fuzz_case::CheckResult result = fuzz_case::Check(
            row,
            fuzz_case::Decode({reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()}));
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
          "MemRarePairAVX512", "MemRarePairAVX512VBMI", "MemRarePairPrepared"}) {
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

}  // namespace
