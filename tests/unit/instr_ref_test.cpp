// InstrRef and TextLengthBytewise: the reference search's results in its three case modes, its
// continuation from LastMatchPosition, the corpus cases it supplies the expected values for, and
// its reads, against the bounds of its row in the table of routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "TestCorpus.h"
#include "correctness_cases.h"
#include "guarded_memory.h"
#include "row_bounds.h"
#include "search_test_texts.h"
#include "searchlib.h"
#include "start_models.h"

namespace {

using namespace search_test;
using enum CorpusLabel;
using routines::InstrRefModel;

constexpr RowBounds kBounds{"InstrRef"};

// Source and pattern each in an allocation of exactly the bytes InstrRef may read.
struct Laid {
    Laid(std::string_view source_text, std::string_view pattern_text, std::size_t alignment = 0)
        : source(WithNul(source_text, kBounds.PastSource()), alignment),
          pattern(WithNul(pattern_text, kBounds.PastPattern(pattern_text)), alignment) {}
    InstrRefResult Run(int32_t start, int32_t mode) const {
        return InstrRef(start, source.data(), pattern.data(), mode);
    }
    ExactBuffer source;
    ExactBuffer pattern;
};

// The match address must be the source's byte at the position, or null with position 0.
void ExpectResult(const InstrRefResult &result, const char *source, uint32_t position) {
    EXPECT_EQ(result.position, position);
    const void *expected = position == 0 ? nullptr : source + position - 1;
    EXPECT_EQ(static_cast<const void *>(result.address), expected);
}

// A two-byte match at position 1 sets LastMatchPosition to 1: the start of every test of the
// continuation, whatever an earlier test left there.
void ResetLastMatchPosition() {
    ASSERT_EQ(Laid("ab", "ab").Run(1, 0).position, 1u);
}

struct Case {
    std::string source;
    std::string pattern;
    int32_t start;
    int32_t mode;
    uint32_t position;
};

TEST(InstrRef, FindsThePositionsOfTheTable) {
    const Case cases[] = {
        {"zabcabc", "abc", 1, 0, 2},
        {"zabcabc", "abc", 3, 0, 5},
        {"zabcabc", "abc", 5, 0, 5},
        {"zabcabc", "abc", 6, 0, 0},
        {"abc", "abc", 1, 0, 1},
        {"ab", "abc", 1, 0, 0},  // pattern longer than the source
        {"", "ab", 1, 0, 0},
        {"", "a", 1, 0, 0},
        {"abc", "", 1, 0, 0},
        {"abc", "", 1, 1, 0},
        {"ab", "b", 3, 0, 0},  // one byte from the source's NUL
        {"ab", "ab", 3, 0, 0},
        {"ab", "b", 2, 0, 2},
        {"ab", "ab", 4, 0, 0},  // begin beyond the NUL
        {"ab", "a", 4, 0, 0},
        {"ab", "a", 1000000, 0, 0},
        {"ab", "ab", INT32_MAX, 1, 0},
        // mode 1 folds every byte, and not only letters
        {"xxHELLO", "hello", 1, 1, 3},
        {"xxhello", "HELLO", 1, 1, 3},
        {"a\x10"
         "b",
         "a0b", 1, 1, 1},
        {"\xc0\xe0", "\xe0\xc0", 1, 1, 1},
        {"x\x5b", "\x7b", 1, 1, 0},  // one byte: exact in every mode
        {"a\x5f\x7f", "a\x7f\x5f", 1, 1, 1},
        {"a\x5f\x7f", "a\x7f\x5f", 1, 0, 0},
        {"ab", "b ", 1, 1, 0},  // the source's NUL folds to no pattern byte
        {"a", "a ", 1, 1, 0},
        {"xxAb", "ab ", 1, 1, 0},
        // mode 2 and every other mode folds the first byte only
        {"xxHello", "hello", 1, 2, 3},
        {"xxHELLO", "hello", 1, 2, 0},
        {"xxhELLO", "HELLO", 1, 2, 3},
        {"xxHello", "hello", 1, 5, 3},
        {"xxHELLO", "hello", 1, 5, 0},
        {"xxHello", "hello", 1, -1, 3},
        {"xxhELLO", "HELLO", 1, INT32_MIN, 3},
        {"xxHello", "hello", 1, 0, 0},
        {"xxA", "a", 1, 1, 0},
        {"xxA", "a", 1, 2, 0},
        {"xxA", "A", 1, 2, 3},
        {"hellohellp", "hellp", 1, 2, 6},
    };
    for (const Case &c : cases) {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE("source \"" + c.source + "\" pattern \"" + c.pattern + "\" start " +
                         std::to_string(c.start) + " mode " + std::to_string(c.mode) +
                         " alignment " + std::to_string(alignment));
            const Laid laid(c.source, c.pattern, alignment);
            ExpectResult(laid.Run(c.start, c.mode), laid.source.data(), c.position);
        }
    }
}

// No row sets a pattern byte beside a source byte that differs from it in bit 5 alone, so the
// folds of modes 1 and 2 find the same first occurrences as the exact compare of mode 0.
TEST(InstrRef, FindsTheClassicRowsInEveryMode) {
    for (const SearchRow &row : ClassicRows()) {
        SCOPED_TRACE("source \"" + row.source + "\" pattern \"" + row.pattern + "\"");
        for (const char wanted : row.pattern) {
            for (const char byte : row.source) {
                ASSERT_TRUE(byte == wanted || (byte | 0x20) != (wanted | 0x20))
                    << "the fold would equate the bytes " << int{static_cast<unsigned char>(byte)}
                    << " and " << int{static_cast<unsigned char>(wanted)};
            }
        }
        const Laid laid(row.source, row.pattern);
        const uint32_t position = row.offset == kNone ? 0 : static_cast<uint32_t>(row.offset) + 1;
        for (const int32_t mode : {0, 1, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            ExpectResult(laid.Run(1, mode), laid.source.data(), position);
        }
    }
}

TEST(InstrRef, ContinuesOneByteAfterTheLastMatch) {
    ResetLastMatchPosition();
    const Laid laid("abcabcabcab", "abc");
    const uint32_t expected[] = {1, 4, 7, 0, 0};
    for (std::size_t call = 0; call < std::size(expected); ++call) {
        ExpectResult(laid.Run(call == 0 ? 1 : 0, 0), laid.source.data(), expected[call]);
    }
    // LastMatchPosition stayed 7 through the two misses: it applies to any source.
    const Laid other("xxxxxxxab", "ab");
    ExpectResult(other.Run(0, 0), other.source.data(), 8);
}

TEST(InstrRef, FindsOverlappingMatchesByContinuation) {
    ResetLastMatchPosition();
    const Laid laid("aaaa", "aa");
    EXPECT_EQ(laid.Run(1, 0).position, 1u);
    EXPECT_EQ(laid.Run(0, 0).position, 2u);
    EXPECT_EQ(laid.Run(-1, 0).position, 3u);  // every start below 1 continues
    EXPECT_EQ(laid.Run(INT32_MIN, 0).position, 0u);
}

TEST(InstrRef, LeavesLastMatchPositionForOneBytePatternsAndMisses) {
    ResetLastMatchPosition();
    const Laid abc("abcabcabc", "abc");
    const Laid c("abcabcabc", "c");
    EXPECT_EQ(abc.Run(0, 0).position, 4u);
    EXPECT_EQ(c.Run(1, 0).position, 3u);
    EXPECT_EQ(abc.Run(0, 0).position, 7u);
    const Laid missing("abcabcabc", "zz");
    EXPECT_EQ(missing.Run(1, 0).position, 0u);
    EXPECT_EQ(abc.Run(0, 0).position, 0u);     // from offset 7: "bc" holds no "abc"
    const Laid from_seven("xxxxxxxab", "ab");  // found only from an offset of 7 at most
    ExpectResult(from_seven.Run(0, 0), from_seven.source.data(), 8);
}

// A continuation offset past the NUL of the source now passed gives no match and reads nothing
// after that NUL.
TEST(InstrRef, GivesNoMatchForABeginBeyondTheNul) {
    ResetLastMatchPosition();
    const Laid long_source("0123456789ab", "ab");
    EXPECT_EQ(long_source.Run(1, 0).position, 11u);
    GuardedMemory memory(4096);
    GuardedMemory pattern_memory(4096);
    for (const std::string_view source : {"", "a", "ab", "abcdefghij"}) {
        const char *at = memory.PlaceAtEnd(WithNul(source));  // nothing readable after the NUL
        const char *pattern = pattern_memory.PlaceAtEnd(WithNul("ab"), kBounds.PastPattern("ab"));
        ExpectResult(InstrRef(0, at, pattern, 0), nullptr, 0);
        ExpectResult(InstrRef(static_cast<int32_t>(source.size()) + 2, at, pattern, 1), nullptr, 0);
    }
}

// The driver takes InstrRef's positions on these cases as the expected values.
TEST(InstrRef, GivesTheExpectedPositionsOfTheCorrectnessCases) {
    for (std::size_t i = 0; i < std::size(correctness_cases::kCases); ++i) {
        const correctness_cases::CorrectnessCase &c = correctness_cases::kCases[i];
        SCOPED_TRACE("case " + std::to_string(i + 1));
        const char *source = CorpusText(c.source);
        ExpectResult(InstrRef(1, source, CorpusText(c.pattern), 0), source, c.position);
    }
}

TEST(InstrRef, FoldsTheCorpusInModeOne) {
    // SmSrcA holds "x6789" at 15 and "x678901234" at 35 in small letters only.
    const char *source = CorpusText(SmSrcA);
    ExpectResult(InstrRef(1, source, CorpusText(SmPat5), 1), source, 15);
    ExpectResult(InstrRef(1, source, CorpusText(SmPat7), 1), source, 35);
    ExpectResult(InstrRef(1, source, CorpusText(SmPat7), 2), source, 35);
    ExpectResult(InstrRef(1, source, CorpusText(SmPat1), 1), nullptr, 0);
}

// The last bytes its row lets it read past each NUL are the last before an inaccessible page: a
// read one further crashes.
TEST(InstrRef, ReadsNoFurtherPastTheNulsThanItsRowAllows) {
    GuardedMemory source_memory(4096);
    GuardedMemory pattern_memory(4096);
    const std::string_view sources[] = {"", "a", "xa", "xyzab", "abab", "aaaaaaaaaaab"};
    const std::string_view patterns[] = {"", "a", "b", "ab", "aB", "abc", "ba ", "aaab", "zzzzz"};
    for (const std::string_view source_text : sources) {
        for (const std::string_view pattern_text : patterns) {
            const char *source =
                source_memory.PlaceAtEnd(WithNul(source_text), kBounds.PastSource(), ' ');
            const char *pattern = pattern_memory.PlaceAtEnd(WithNul(pattern_text),
                                                            kBounds.PastPattern(pattern_text), 'a');
            for (const int32_t mode : {0, 1, 2}) {
                const std::size_t found =
                    pattern_text.empty() ? kNone : source_text.find(pattern_text);
                const bool folded_only = mode != 0 && pattern_text == "aB";
                if (!folded_only) {
                    SCOPED_TRACE("source \"" + std::string(source_text) + "\" pattern \"" +
                                 std::string(pattern_text) + "\" mode " + std::to_string(mode));
                    ExpectResult(InstrRef(1, source, pattern, mode), source,
                                 found == kNone ? 0 : static_cast<uint32_t>(found) + 1);
                }
            }
        }
    }
}

TEST(InstrRef, NeverReadsBeforeTheSourceOrThePattern) {
    GuardedMemory source_memory(4096);
    GuardedMemory pattern_memory(4096);
    const char *source =
        source_memory.PlaceAtStart(WithNul("ab", kBounds.PastSource()), kBounds.Before());
    for (const std::string_view pattern_text : {"a", "ab", "b", "zz"}) {
        const char *pattern = pattern_memory.PlaceAtStart(
            WithNul(pattern_text, kBounds.PastPattern(pattern_text)), kBounds.Before());
        const std::size_t found = std::string_view("ab").find(pattern_text);
        EXPECT_EQ(InstrRef(1, source, pattern, 1).position,
                  found == kNone ? 0u : static_cast<uint32_t>(found) + 1);
    }
}

TEST(InstrRef, AgreesWithThePlainModelOnRandomCalls) {
    ResetLastMatchPosition();
    InstrRefModel model;
    constexpr int32_t kModes[] = {0, 1, 2, 5, -1};
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomTexts random(seed);
        const std::string source = random.Text(0, 24);
        const std::string pattern = random.PatternFor(source, 0, 5);
        const Laid laid(source, pattern, random.Number(0, 3));
        for (int call = 0; call < 4; ++call) {
            const int32_t start =
                random.Number(0, 3) == 0 ? 0 : static_cast<int32_t>(random.Number(1, 27));
            const int32_t mode = kModes[random.Number(0, std::size(kModes) - 1)];
            SCOPED_TRACE("seed " + std::to_string(seed) + " call " + std::to_string(call) +
                         " start " + std::to_string(start) + " mode " + std::to_string(mode));
            const uint32_t expected = model.Find(source, pattern, start, mode);
            ExpectResult(laid.Run(start, mode), laid.source.data(), expected);
            if (::testing::Test::HasFailure()) {
                return;  // the model's state no longer follows the routine's
            }
        }
    }
}

TEST(TextLengthBytewise, CountsTheBytesBeforeTheNul) {
    for (std::size_t length = 0; length <= 21; ++length) {
        const std::string text(length, '\xff');
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            const ExactBuffer buffer(WithNul(text), alignment);
            EXPECT_EQ(TextLengthBytewise(buffer.data()), length) << "alignment " << alignment;
        }
    }
    EXPECT_EQ(TextLengthBytewise(CorpusText(Mainstr)), 2530u);
    EXPECT_EQ(TextLengthBytewise("ab\0\x01\x01"), 2u);
}

TEST(TextLengthBytewise, ReadsNoFurtherThanItsRowAllows) {
    constexpr RowBounds bounds{"TextLengthBytewise"};
    GuardedMemory memory(4096);
    for (std::size_t length = 0; length <= 9; ++length) {
        const std::string text(length, '\x80');
        EXPECT_EQ(TextLengthBytewise(memory.PlaceAtEnd(WithNul(text), bounds.PastSource())),
                  length);
        EXPECT_EQ(TextLengthBytewise(memory.PlaceAtStart(WithNul(text), bounds.Before())), length);
    }
}

}  // namespace
