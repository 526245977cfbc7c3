// BM: the Boyer-Moore search on runs given by address and length, NUL an ordinary byte; its
// offsets, its -1 and -2, and its reads, against the bounds of its row in the table of routines.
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

namespace {

using namespace search_test;
using namespace std::string_literals;
using enum CorpusLabel;

constexpr RowBounds kBounds{"BM"};

// The run and the bytes after it that BM may read.
std::string WithSlack(std::string_view run, std::size_t slack) {
    return std::string(run) + std::string(slack, 'Z');
}

// Source and pattern each in an allocation of exactly the bytes BM may read.
int32_t RunBM(int32_t start, std::string_view source, std::string_view pattern) {
    const ExactBuffer source_copy(WithSlack(source, kBounds.PastSource()));
    const ExactBuffer pattern_copy(WithSlack(pattern, kBounds.PastPattern(pattern)));
    return BM(start, source_copy.data(), static_cast<int32_t>(source.size()), pattern_copy.data(),
              static_cast<int32_t>(pattern.size()));
}

struct Case {
    std::string source;
    std::string pattern;
    int32_t start;
    int32_t expected;
};

TEST(BM, FindsTheOffsetsOfTheTable) {
    const Case cases[] = {
        {"hello world", "world", 0, 6},
        {"abcabc", "abc", 0, 0},
        {"abcabc", "abc", 1, 3},
        {"abcabc", "abc", 3, 3},  // counted from the source's first byte
        {"abcabc", "abc", 4, -1},
        {"ab", "abc", 0, -1},  // pattern longer than the source
        {"abab", "ab", 2, 2},
        {"ab\0cd"s, "\0c"s, 0, 2},  // NUL is an ordinary byte
        {"\0\0\0\0"s, "\0\0"s, 1, 1},
        {"bbabab", "abab", 0, 2},
        {"aaaaabbbbaaabaaabbbbabbbbbbbaa", "bbbbbbba", 0, 21},
        {"xxab", "ab", 0, 2},
        {"", "ab", 0, -1},
        {"ab", "ab", -1, -1},  // a negative start: no match, nothing read
        {"ab", "ab", INT32_MIN, -1},
        {"ab", "ab", INT32_MAX, -1},
        {"ab", "a", 0, -2},  // m below 2
        {"ab", "", 0, -2},
        {"ab", "", -1, -2},  // the length is checked first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("source \"" + c.source + "\" pattern \"" + c.pattern + "\" start " +
                     std::to_string(c.start));
        EXPECT_EQ(RunBM(c.start, c.source, c.pattern), c.expected);
    }
    EXPECT_EQ(BM(0, "abc", 3, "ab", -5), -2);
}

TEST(BM, FindsTheClassicRows) {
    for (const SearchRow &row : ClassicRows()) {
        SCOPED_TRACE("source \"" + row.source + "\" pattern \"" + row.pattern + "\"");
        EXPECT_EQ(RunBM(0, row.source, row.pattern),
                  row.offset == kNone ? -1 : static_cast<int32_t>(row.offset));
    }
}

TEST(BM, SearchesOnlyTheSrclenBytesOfTheTimedCalls) {
    const char *main_text = CorpusText(Mainstr);
    for (const MainstrCase &timed : kMainstrCases) {
        const char *pattern = CorpusText(timed.eightByteForm);
        EXPECT_EQ(BM(0, main_text, sMain, pattern, 8), -1);
        EXPECT_EQ(BM(0, main_text, 2530, pattern, 8), static_cast<int32_t>(timed.position) - 1);
    }
}

// The last bytes its row lets it read past the source's run and the pattern's are the last before
// an inaccessible page; in the second run the source byte at start is the first after one.
TEST(BM, ReadsOnlyTheGivenRuns) {
    GuardedMemory source_memory(4096);
    GuardedMemory pattern_memory(4096);
    for (const SearchRow &row : ClassicRows()) {
        const int32_t expected = row.offset == kNone ? -1 : static_cast<int32_t>(row.offset);
        const auto srclen = static_cast<int32_t>(row.source.size());
        const auto m = static_cast<int32_t>(row.pattern.size());
        const char *pattern =
            pattern_memory.PlaceAtEnd(row.pattern, kBounds.PastPattern(row.pattern));
        EXPECT_EQ(
            BM(0, source_memory.PlaceAtEnd(row.source, kBounds.PastSource()), srclen, pattern, m),
            expected);
        // the bytes before start lie in the guard page in front
        const int32_t start = expected > 0 ? expected : srclen / 2;
        const char *from_start = source_memory.PlaceAtStart(
            WithSlack(std::string_view(row.source).substr(start), kBounds.PastSource()),
            kBounds.Before());
        const char *source = from_start - start;
        const std::size_t again = std::string_view(row.source).find(row.pattern, start);
        const char *pattern_at_start = pattern_memory.PlaceAtStart(
            WithSlack(row.pattern, kBounds.PastPattern(row.pattern)), kBounds.Before());
        EXPECT_EQ(BM(start, source, srclen, pattern_at_start, m),
                  again == kNone ? -1 : static_cast<int32_t>(again))
            << "source \"" << row.source << "\" start " << start;
    }
    // A window past the last one that fits is never compared, even when memory holds the match.
    const char *tail = source_memory.PlaceAtEnd("xxxxxxab");
    EXPECT_EQ(BM(6, tail, 6, "ab", 2), -1);
    EXPECT_EQ(BM(0, tail, 7, "ab", 2), -1);
}

// The model: std::string_view::find from start within the srclen bytes.
TEST(BM, AgreesWithThePlainModelOnRandomRuns) {
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomTexts random(seed);
        const std::string source = random.Text(0, 40);
        const std::string pattern = random.PatternFor(source, 0, 9);
        const auto start = static_cast<int32_t>(random.Number(0, source.size() + 1)) -
                           (random.Number(0, 9) == 0 ? 3 : 0);
        int32_t expected = -2;
        if (pattern.size() >= 2) {
            const std::size_t found =
                start < 0 ? kNone : std::string_view(source).find(pattern, start);
            expected = found == kNone ? -1 : static_cast<int32_t>(found);
        }
        ASSERT_EQ(RunBM(start, source, pattern), expected)
            << "seed " << seed << " source \"" << source << "\" pattern \"" << pattern
            << "\" start " << start;
    }
}

}  // namespace
