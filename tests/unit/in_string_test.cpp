// InString: the library search's positions, its -1 and -2 and the order of its checks, the empty
// pattern, and its reads, against the bounds of its row in the table of routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "TestCorpus.h"
#include "guarded_memory.h"
#include "mainstr_cases.h"
#include "row_bounds.h"
#include "search_test_texts.h"
#include "searchlib.h"
#include "start_models.h"

namespace {

using namespace search_test;
using enum CorpusLabel;

constexpr RowBounds kBounds{"InString"};

// Source and pattern each in an allocation of exactly the bytes InString may read.
int32_t RunInString(int32_t start, std::string_view source, std::string_view pattern,
                    std::size_t alignment = 0) {
    const ExactBuffer source_copy(WithNul(source, kBounds.PastSource()), alignment);
    const ExactBuffer pattern_copy(WithNul(pattern, kBounds.PastPattern(pattern)),
                                   (alignment + 1) % 4);
    return InString(start, source_copy.data(), pattern_copy.data());
}

struct Case {
    std::string source;
    std::string pattern;
    int32_t start;
    int32_t expected;
};

TEST(InString, GivesTheResultsOfTheTableAtEveryAlignment) {
    const Case cases[] = {
        {"abcd", "abc", 0, -2},
        {"abcd", "abc", -1, -2},
        {"abcd", "abc", INT32_MIN, -2},
        {"abcd", "abc", INT32_MAX, -2},
        {"abc", "abcd", 0, -2},  // the start is checked first
        {"abc", "abcd", INT32_MAX, -1},
        {"abc", "abc", 1, -1},  // equal lengths: -1, not 1
        {"", "a", 1, -1},
        {"", "a", 100, -1},
        {"", "", 1, -1},
        {"abcd", "abc", 1, 1},
        {"abc", "c", 3, 3},
        {"abc", "c", 4, -2},
        {"abcd", "bcd", 2, 2},
        {"abcd", "bcd", 3, -2},
        {"xxab", "ab", 3, 3},
        {"abcab", "ab", 1, 1},
        {"abcab", "ab", 2, 4},
        {"abcab", "ab", 4, 4},
        {"abcab", "ab", 5, -2},
        {"abxx", "ab", 2, 0},
        {"abab", "a", 2, 3},
        {"aaab", "aab", 1, 2},
        {"\x81\xfe\xff", "\xfe\xff", 1, 2},
        {"xaaaaaaaaa", "aaaaaaab", 1, 0},
        {"abcabd", "abd", 1, 4},
        {"abcabd", "abe", 1, 0},
        // the empty pattern: checked as of length 0, then no match
        {"abc", "", 1, 0},
        {"abc", "", 4, 0},
        {"abc", "", 5, -2},
        {"abc", "", 0, -2},
    };
    for (const Case &c : cases) {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE("source \"" + c.source + "\" pattern \"" + c.pattern + "\" start " +
                         std::to_string(c.start) + " alignment " + std::to_string(alignment));
            EXPECT_EQ(RunInString(c.start, c.source, c.pattern, alignment), c.expected);
        }
    }
}

TEST(InString, FindsTheClassicRows) {
    for (const SearchRow &row : ClassicRows()) {
        SCOPED_TRACE("source \"" + row.source + "\" pattern \"" + row.pattern + "\"");
        EXPECT_EQ(RunInString(1, row.source, row.pattern),
                  row.offset == kNone ? 0 : static_cast<int32_t>(row.offset) + 1);
    }
}

TEST(InString, FindsTheTimedPatternsInMainstr) {
    const char *main_text = CorpusText(Mainstr);
    for (const MainstrCase &timed : kMainstrCases) {
        EXPECT_EQ(InString(1, main_text, CorpusText(timed.pattern)),
                  static_cast<int32_t>(timed.position));
    }
}

// The last bytes its row lets it read past each NUL are the last before an inaccessible page; the
// texts' first bytes are the first after one; an empty pattern's NUL is itself the last readable
// byte.
TEST(InString, ReadsNoFurtherThanItsRowAllows) {
    GuardedMemory source_memory(4096);
    GuardedMemory pattern_memory(4096);
    for (const SearchRow &row : ClassicRows()) {
        const int32_t expected = row.offset == kNone ? 0 : static_cast<int32_t>(row.offset) + 1;
        EXPECT_EQ(InString(1, source_memory.PlaceAtEnd(WithNul(row.source), kBounds.PastSource()),
                           pattern_memory.PlaceAtEnd(WithNul(row.pattern),
                                                     kBounds.PastPattern(row.pattern))),
                  expected)
            << "source \"" << row.source << "\" pattern \"" << row.pattern << "\"";
        EXPECT_EQ(
            InString(1,
                     source_memory.PlaceAtStart(WithNul(row.source, kBounds.PastSource()),
                                                kBounds.Before()),
                     pattern_memory.PlaceAtStart(
                         WithNul(row.pattern, kBounds.PastPattern(row.pattern)), kBounds.Before())),
            expected);
    }
    const char *empty_pattern = pattern_memory.PlaceAtEnd(WithNul(""));
    EXPECT_EQ(
        InString(2, source_memory.PlaceAtEnd(WithNul("abc"), kBounds.PastSource()), empty_pattern),
        0);
}

TEST(InString, AgreesWithThePlainModelOnRandomCalls) {
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomTexts random(seed);
        const std::string source = random.Text(0, 40);
        const std::string pattern = random.PatternFor(source, 0, 9);
        const auto start = static_cast<int32_t>(random.Number(0, source.size() + 2)) - 1;
        const std::size_t alignment = random.Number(0, 3);
        ASSERT_EQ(RunInString(start, source, pattern, alignment),
                  routines::InStringModel(start, source, pattern))
            << "seed " << seed << " source \"" << source << "\" pattern \"" << pattern
            << "\" start " << start;
    }
}

}  // namespace
