// InstrQV and the earlier InstrQV of searchbench, run from one table of routines: the corpus
// cases, every source alignment, the rows that break vector searches, a plain model on random
// texts, an exhaustive sweep of short sources, and the reads (guard pages, and allocations that
// end where the reads may end, so that AddressSanitizer checks the bounds too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "InstrQVEarlier.h"
#include "TestCorpus.h"
#include "conventions.h"
#include "correctness_cases.h"
#include "guarded_memory.h"
#include "routine_table.h"
#include "search_test_texts.h"
#include "searchlib.h"

namespace {

using namespace search_test;
using enum CorpusLabel;

// A routine named as in the table of routines, whose row gives its read bounds.
struct Routine {
    const char *name;
    routines::InstrQVFunction search;
};

// Every routine with InstrQV's contract: a new one is tested by adding its row here and in the
// table.
const Routine kRoutines[] = {
    {"InstrQV", &InstrQV},
    {"InstrQVEarlier", &InstrQVEarlier},
};

void PrintTo(const Routine &routine, std::ostream *out) {
    *out << routine.name;
}

// The contract on std::string_view: the 1-based position of the first occurrence that lies before
// the source's NUL, 0 for none and for an empty pattern.
uint32_t Model(std::string_view source, std::string_view pattern) {
    if (pattern.empty()) {
        return 0;
    }
    const std::size_t at = source.find(pattern);
    return at == std::string_view::npos ? 0 : static_cast<uint32_t>(at + 1);
}

uint32_t Position(std::size_t offset) {
    return offset == kNone ? 0 : static_cast<uint32_t>(offset + 1);
}

// One call laid out with exactly the bytes it may read (PairSearch::Laid).
struct LaidCall {
    ExactBuffer source;
    ExactBuffer pattern;
};

// The routine of the parameter, its texts laid out with the bytes that its row of the table of
// routines lets it read, and no more.
class PairSearch : public ::testing::TestWithParam<Routine> {
  protected:
    const routines::Routine &Row() const { return routines::RoutineNamed(GetParam().name); }

    std::size_t SourceSlack() const { return Row().readsPastSource; }

    // How many bytes of a pattern's storage are read: the pattern, its NUL and the bytes after
    // them that the pair path reads, however short the pattern; but bytes 0 and 1 only for a
    // one-byte pattern, byte 0 for an empty one.
    std::size_t PatternExtent(std::size_t length) const {
        if (length <= 1) {
            return length + 1;
        }
        return length + 1 + routines::PatternReadableAfter(Row(), length);
    }

    // A pattern's storage as far as it is read: the pattern, its NUL, then `pad` bytes.
    std::string PatternStorage(std::string_view pattern, char pad = '7') const {
        std::string bytes = WithNul(pattern);
        bytes.resize(PatternExtent(pattern.size()), pad);
        return bytes;
    }

    // Bytes a search must not take for part of the source, laid after its NUL: the pattern
    // itself, repeated, so that a read past the NUL taken for text shows as a false match.
    std::string Decoy(std::string_view pattern) const {
        std::string bytes;
        while (bytes.size() < SourceSlack()) {
            bytes += pattern.empty() ? std::string_view("Z") : pattern;
        }
        bytes.resize(SourceSlack());
        return bytes;
    }

    // A source with its NUL and the bytes after it that may be read, taken from `after`.
    std::string SourceStorage(std::string_view source, std::string_view after) const {
        std::string bytes = WithNul(source);
        bytes += after.substr(0, SourceSlack());
        bytes.resize(source.size() + 1 + SourceSlack(), 'Z');
        return bytes;
    }

    // The source `alignment` bytes past a 16-byte boundary with its NUL and the bytes `after` it
    // that may be read, the pattern's storage as far as it is read.
    LaidCall Laid(std::string_view source_text, std::string_view pattern_text,
                  std::size_t alignment, std::string_view after) const {
        return {ExactBuffer(SourceStorage(source_text, after), alignment),
                ExactBuffer(PatternStorage(pattern_text), alignment)};
    }
    LaidCall Laid(std::string_view source_text, std::string_view pattern_text,
                  std::size_t alignment) const {
        return Laid(source_text, pattern_text, alignment, Decoy(pattern_text));
    }

    uint32_t Search(const char *source, const char *pattern, int32_t start = 1,
                    int32_t mode = 0) const {
        return GetParam().search(start, source, pattern, mode);
    }
    uint32_t Search(const LaidCall &laid) const {
        return Search(laid.source.data(), laid.pattern.data());
    }
};

INSTANTIATE_TEST_SUITE_P(Routines, PairSearch, ::testing::ValuesIn(kRoutines),
                         [](const ::testing::TestParamInfo<Routine> &param_info) {
                             return std::string(param_info.param.name);
                         });

using correctness_cases::CorrectnessCase;

// The other cases on the corpus, where the bytes around the texts matter: sources ending in the
// pattern's beginning, decoys after the NUL, a source that is the pattern's beginning.
constexpr CorrectnessCase kCorpusEdgeCases[] = {
    {SmSrcUE, SmPat1, 15},      {SmSrcUE, SmPat3, 15}, {SmSrcUE, SmPat4, 15},
    {SmSrcUE, SmPat5, 15},      {SmSrcUE, SmPat6, 0},  {SmSrcUE, SmPat7, 0},
    {SmSrcU2, SmPat7, 0},       {SmSrcU3, SmPat7, 0},  {SmSrcU15, SmPat7, 0},
    {SzMatch1, SmPat1, 0},      {SmPat5, SmPat7, 0},   {SmPat7, SmPat7, 1},
    {SmPat7, SmPat1, 1},        {SzTest1, SmPat1, 0},  {Mainstr, MainExtra2, 0},
    {Mainstr, SubExtra1, 2508},
};

std::vector<CorrectnessCase> AllCorpusCases() {
    std::vector<CorrectnessCase> cases(std::begin(correctness_cases::kCases),
                                       std::end(correctness_cases::kCases));
    cases.insert(cases.end(), std::begin(kCorpusEdgeCases), std::end(kCorpusEdgeCases));
    return cases;
}

std::string CaseName(const CorrectnessCase &c) {
    return std::string(kCorpusTexts[static_cast<std::size_t>(c.source)].name) + ", " +
           std::string(kCorpusTexts[static_cast<std::size_t>(c.pattern)].name);
}

TEST_P(PairSearch, GivesTheExpectedPositionsOfTheCorrectnessCases) {
    for (std::size_t i = 0; i < std::size(correctness_cases::kCases); ++i) {
        const CorrectnessCase &c = correctness_cases::kCases[i];
        EXPECT_EQ(Search(CorpusText(c.source), CorpusText(c.pattern)), c.position)
            << "case " << i + 1 << ": " << CaseName(c);
    }
}

TEST_P(PairSearch, GivesTheEdgeCasePositionsOnTheCorpus) {
    for (const CorrectnessCase &c : kCorpusEdgeCases) {
        EXPECT_EQ(Search(CorpusText(c.source), CorpusText(c.pattern)), c.position) << CaseName(c);
    }
}

TEST_P(PairSearch, IgnoresStartAndMode) {
    for (const int32_t start : {1, 5, 0, -1, 100000}) {
        for (const int32_t mode : {0, 1, 2, -7}) {
            EXPECT_EQ(Search(CorpusText(SmSrcU), CorpusText(SmPat7), start, mode), 51u);
            EXPECT_EQ(Search(CorpusText(SmSrcA), CorpusText(SmPat5), start, mode), 0u);
        }
    }
}

// Each corpus case again with its source copied to every offset from a 16-byte boundary, the
// corpus bytes after its NUL that may be read (decoys included) coming along, and its pattern's
// storage copied as far as it is read.
TEST_P(PairSearch, GivesTheSameCorpusResultsAtEverySourceAlignment) {
    for (const CorrectnessCase &c : AllCorpusCases()) {
        const char *source = CorpusText(c.source);
        const char *pattern = CorpusText(c.pattern);
        const std::size_t source_length = std::strlen(source);
        // Past what the corpus holds after a text, the pattern's first byte.
        std::string source_bytes(
            source, source_length + 1 + std::min(SourceSlack(), kCorpusTrailingBytes - 1));
        source_bytes.resize(source_length + 1 + SourceSlack(), pattern[0]);
        const std::string_view pattern_bytes(pattern, PatternExtent(std::strlen(pattern)));
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            const ExactBuffer laid_source(source_bytes, alignment);
            const ExactBuffer laid_pattern(pattern_bytes, 15 - alignment);
            EXPECT_EQ(Search(laid_source.data(), laid_pattern.data()), c.position)
                << CaseName(c) << " at alignment " << alignment;
        }
    }
}

TEST_P(PairSearch, GivesNoMatchForAnEmptySourceOrAnEmptyPattern) {
    for (std::size_t alignment = 0; alignment < 16; ++alignment) {
        for (const char *pattern : {"X", "X6", "X67", "X6789", "X67890", "X678901", "\xff\xff"}) {
            EXPECT_EQ(Search(Laid("", pattern, alignment)), 0u)
                << "pattern " << pattern << " at alignment " << alignment;
        }
        for (const char *source : {"", "a", "X6789", "0123456789abcdefghij"}) {
            // The empty pattern's storage is its NUL alone: nothing past it may be read.
            EXPECT_EQ(Search(Laid(source, "", alignment, source)), 0u)
                << "source " << source << " at alignment " << alignment;
        }
    }
}

// Rows that only a pair search can get wrong: a byte as either pair byte, as the byte that
// differs in each lane of the masked 4-byte check and in the byte-by-byte compare, as a one-byte
// pattern; pair bytes 0xFF, which the NUL test must not take for the end of the text; a pair
// across a block boundary.
std::vector<SearchRow> PairRows() {
    std::vector<SearchRow> rows;
    for (const char byte : {'\x01', '\x7f', '\x80', '\xbe', '\xff'}) {
        const std::string b(1, byte);
        const std::string other(1, static_cast<char>(byte ^ 0x02));
        rows.push_back({"qq" + other + "b" + b + "b", b + "b", 4});
        rows.push_back({"qqa" + other + "zza" + b + "zz", "a" + b, 6});
        rows.push_back({"q" + b + other + b + b + "q", b + b, 3});
        rows.push_back({"abc" + other + "d" + b + "e", b, 5});
        rows.push_back({"abc" + other + "d", b, kNone});
        for (std::size_t differs = 2; differs < 8; ++differs) {
            // The differing byte last (a short pattern's mask) and in the middle of a long one.
            std::string shorter = std::string("abcdefgh").substr(0, differs + 1);
            std::string longer = "abcdefghij";
            shorter[differs] = byte;
            longer[differs] = byte;
            for (const std::string &pattern : {shorter, longer}) {
                std::string near = pattern;
                near[differs] = other[0];
                rows.push_back({"q" + near + "q" + pattern + "q", pattern, near.size() + 2});
                rows.push_back({"q" + near + "q", pattern, kNone});
            }
        }
    }
    // A 0xFF pair byte in a matching lane of a rejected candidate does not end the search.
    rows.push_back(
        {"\xff"
         "axzzzz\xff"
         "ab",
         "\xff"
         "ab",
         7});
    rows.push_back(
        {"a\xffxzzzza\xff"
         "b",
         "a\xff"
         "b",
         7});
    rows.push_back(
        {"\xff\xffxzzzz\xff\xff"
         "b",
         "\xff\xff"
         "b",
         7});
    rows.push_back(
        {"\xff"
         "a" +
             std::string(40, 'z') + "\xff\xff\xff" + "ab",
         "\xff"
         "ab",
         44});
    rows.push_back(
        {"a\xff"
         "b",
         "\xff", 1});
    // The pair 0xFF 0xFF in every lane of five blocks, each candidate rejected, the match after
    // them: no 0xFF, matched or not, is taken for the NUL in any block of the scan.
    const std::string ff_run(80, '\xff');
    rows.push_back({ff_run + "\xfe", "\xff\xfe", 79});
    rows.push_back({ff_run + "\xfe", "\xff\xff\xfe", 78});
    rows.push_back({ff_run + "\xfe", std::string(12, '\xff') + "\xfe", 68});
    rows.push_back({ff_run, "\xff\xff\xfe", kNone});
    // The pair across a block boundary, at offsets 15 and 31 of an aligned source.
    rows.push_back({std::string(15, 'q') + "X6", "X6", 15});
    rows.push_back({std::string(15, 'q') + "X6789012q", "X6789012", 15});
    rows.push_back({std::string(31, 'q') + "X678", "X678", 31});
    rows.push_back({std::string(31, 'q') + "X", "X6", kNone});
    return rows;
}

TEST_P(PairSearch, FindsTheClassicAndPairRowsAtEveryAlignment) {
    std::vector<SearchRow> rows = ClassicRows();
    const std::vector<SearchRow> pair_rows = PairRows();
    rows.insert(rows.end(), pair_rows.begin(), pair_rows.end());
    for (const SearchRow &row : rows) {
        if (row.source.find('\0') != std::string::npos) {
            continue;  // not a text: the bytes after its NUL are not part of it
        }
        ASSERT_EQ(Model(row.source, row.pattern), Position(row.offset)) << "row " << row.source;
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            EXPECT_EQ(Search(Laid(row.source, row.pattern, alignment)), Position(row.offset))
                << "source \"" << row.source << "\" pattern \"" << row.pattern << "\" at alignment "
                << alignment;
        }
    }
}

TEST_P(PairSearch, AgreesWithThePlainModelOnRandomTexts) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        RandomTexts random(seed);
        for (int call = 0; call < 400; ++call) {
            const bool long_texts = random.Number(0, 7) == 0;
            const std::string source = random.Text(0, long_texts ? 400 : 70);
            const std::string pattern = random.PatternFor(source, 0, long_texts ? 40 : 12);
            // After the NUL: the pattern itself, or more text of the same alphabet.
            const std::string after = random.Number(0, 1) == 0
                                          ? Decoy(pattern)
                                          : random.Text(SourceSlack(), SourceSlack());
            const std::size_t alignment = random.Number(0, 15);
            const uint32_t expected = Model(source, pattern);
            ASSERT_EQ(Search(Laid(source, pattern, alignment, after)), expected)
                << "seed " << seed << " call " << call << ": source \"" << source << "\" pattern \""
                << pattern << "\" at alignment " << alignment;
        }
    }
}

// The bytes a search that runs up to the source's NUL reads past it: the block reads end 16 bytes
// past the source's first byte when the NUL lies among its first 16 bytes, else at the first byte
// of the 16-byte-aligned block after the NUL's; a candidate check reaches 3 past the NUL.
std::size_t BytesReadPastTheNul(std::size_t alignment, std::size_t length) {
    const std::size_t blocks = length < 16 ? 16 - length : 16 - (alignment + length) % 16;
    return std::max<std::size_t>(blocks, 3);
}

// Pattern lengths 2 to 33; sources up to 65 bytes made of the pattern's beginning repeated, so
// that every piece is a candidate that fails only at the pattern's last byte, the only one that
// holds it; the pattern at every position, and nowhere; every alignment. Each source's storage
// ends at the last byte a search reads, not at the bound of its row.
TEST_P(PairSearch, FindsTheMatchAtEveryPositionOfShortSources) {
    const std::string digits = "X6789012345678901234567890123456";
    for (std::size_t length = 2; length <= 33; ++length) {
        const std::string piece = digits.substr(0, length - 1);
        const std::string pattern = piece + "Z";
        const ExactBuffer laid_pattern(PatternStorage(pattern), 0);
        for (std::size_t size = 0; size <= 65; ++size) {
            std::string filler;
            while (filler.size() < size) {
                filler += piece;
            }
            filler.resize(size);
            for (std::size_t alignment = 0; alignment < 16; ++alignment) {
                std::string bytes = WithNul(filler);
                bytes.append(BytesReadPastTheNul(alignment, size), 'Z');
                ExactBuffer laid(bytes, alignment);
                ASSERT_EQ(Search(laid.data(), laid_pattern.data()), 0u)
                    << "length " << length << " size " << size << " alignment " << alignment;
                for (std::size_t at = 0; at + length <= size; ++at) {
                    std::memcpy(laid.data(), filler.data(), size);
                    std::memcpy(laid.data() + at, pattern.data(), length);
                    ASSERT_EQ(Search(laid.data(), laid_pattern.data()), at + 1)
                        << "length " << length << " size " << size << " alignment " << alignment;
                }
            }
        }
    }
}

// Sources for the guard-page tests: no match, the match ending at the NUL, and the pattern's
// beginning at the end (candidates whose checks run up to the NUL).
std::vector<std::string> GuardSources(std::string_view pattern, std::size_t size) {
    std::string near(pattern.substr(0, std::max<std::size_t>(pattern.size(), 2) - 1));
    std::string filler;
    while (filler.size() < size) {
        filler += near + "q";
    }
    filler.resize(size);
    std::vector<std::string> sources = {filler};
    if (size >= pattern.size()) {
        sources.push_back(filler.substr(0, size - pattern.size()) + std::string(pattern));
    }
    if (size >= near.size()) {
        sources.push_back(filler.substr(0, size - near.size()) + near);
    }
    return sources;
}

// The empty pattern too: its storage is its NUL alone.
const char *const kGuardPatterns[] = {"",
                                      "X",
                                      "\xff",
                                      "X6",
                                      "X67",
                                      "X678",
                                      "X6789",
                                      "X67890",
                                      "X678901",
                                      "\xff\x80q",
                                      "X6789012345678901234"};

// The last byte the row lets it read past the source's NUL is the last before an inaccessible
// page, and the pattern's storage ends where its reads end: a read one byte further is a crash.
// The lengths run over every offset of the source from a 16-byte boundary.
TEST_P(PairSearch, ReadsNoFurtherPastTheSourceNulThanItsRowAllows) {
    GuardedMemory source_memory(8192);
    GuardedMemory pattern_memory(4096);
    for (const char *pattern_text : kGuardPatterns) {
        const std::string pattern(pattern_text);
        const char *pattern_at = pattern_memory.PlaceAtEnd(PatternStorage(pattern));
        for (std::size_t size = 0; size <= 100; ++size) {
            for (const std::string &source : GuardSources(pattern, size)) {
                const char *source_at =
                    source_memory.PlaceAtEnd(WithNul(source), SourceSlack(), pattern[0]);
                EXPECT_EQ(Search(source_at, pattern_at), Model(source, pattern))
                    << "source \"" << source << "\" pattern \"" << pattern << "\"";
            }
        }
    }
}

TEST_P(PairSearch, NeverReadsBeforeTheSourceOrThePattern) {
    GuardedMemory source_memory(4096);
    GuardedMemory pattern_memory(4096);
    for (const char *pattern_text : kGuardPatterns) {
        const std::string pattern(pattern_text);
        const char *pattern_at =
            pattern_memory.PlaceAtStart(PatternStorage(pattern), Row().readsBefore);
        for (std::size_t size = 0; size <= 40; ++size) {
            for (const std::string &source : GuardSources(pattern, size)) {
                const char *source_at =
                    source_memory.PlaceAtStart(WithNul(source, SourceSlack()), Row().readsBefore);
                EXPECT_EQ(Search(source_at, pattern_at), Model(source, pattern))
                    << "source \"" << source << "\" pattern \"" << pattern << "\"";
            }
        }
    }
}

}  // namespace
