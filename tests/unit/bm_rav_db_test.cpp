// BMRavDB: the Quick Search that ends on the pattern's copy laid after the text; its offsets (0
// for none and for a match at 0), the compare of every byte of a window, and its reads, against
// the bounds of its row in the table of routines.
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
using enum CorpusLabel;

constexpr RowBounds kBounds{"BMRavDB"};

// The text, the bytes between it and the copy, the pattern's copy and the bytes after it that may
// be read, in an allocation of exactly that size.
struct SentinelLayout {
    SentinelLayout(std::string_view text, std::string_view between, std::string_view pattern,
                   std::size_t alignment = 0)
        : buffer(std::string(text) + std::string(between) + std::string(pattern) +
                     std::string(kBounds.PastPattern(pattern), '\x01'),
                 alignment),
          copy_offset(text.size() + between.size()),
          length(static_cast<int32_t>(pattern.size())) {}
    uint32_t Run() const { return BMRavDB(buffer.data(), buffer.data() + copy_offset, length); }

    ExactBuffer buffer;
    std::size_t copy_offset;
    int32_t length;
};

// The contract on string_view: the first window equal to the pattern in the memory from the text
// on is the copy at the latest; its offset is the result when it starts more than 4 bytes before
// the copy, else 0.
uint32_t Model(std::string_view text, std::string_view between, std::string_view pattern) {
    const std::string memory = std::string(text) + std::string(between) + std::string(pattern);
    const std::size_t copy_offset = text.size() + between.size();
    const std::size_t found = memory.find(pattern);
    return found + 4 < copy_offset ? static_cast<uint32_t>(found) : 0;
}

struct Case {
    std::string text;
    std::string pattern;
    uint32_t expected;
};

TEST(BMRavDB, FindsTheOffsetsOfTheTableAtEveryAlignment) {
    const Case cases[] = {
        {"xxabcdefghyy", "abcdefgh", 2},
        {"abcdefghyy", "abcdefgh", 0},  // a match at offset 0 gives 0, as none does
        {"zzzzzzzzzzzz", "abcdefgh", 0},
        {"xabcdefgabcdefgh", "abcdefgh", 8},
        {"xxabcdefghijklyy", "abcdefghijkl", 2},
        {"", "abcdefgh", 0},
        {"abc", "abcdefgh", 0},
        {"zabcdefgzabcdefgh", "abcdefgh", 9},
        {"aaaaaaaaaaaaaaaaaaab", "aaaaaaab", 12},
        {std::string("x").append(253, 'q') + "y", std::string(253, 'q') + "y", 1},  // m = 254
        {std::string("xyz").append(254, 'q'), std::string(254, 'q'), 3},
        {"\x80\xff\x7f\x01\x80\xff\x7f\x01\x80", "\xff\x7f\x01\x80\xff\x7f\x01\x80", 1},
    };
    for (const Case &c : cases) {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE("text \"" + c.text + "\" pattern \"" + c.pattern + "\" alignment " +
                         std::to_string(alignment));
            EXPECT_EQ(SentinelLayout(c.text, "", c.pattern, alignment).Run(), c.expected);
        }
    }
}

TEST(BMRavDB, FindsTheClassicRows) {
    int rows_run = 0;
    for (const SearchRow &row : ClassicRows()) {
        if (row.pattern.size() < 8) {
            continue;  // below the least length of the routine
        }
        ++rows_run;
        SCOPED_TRACE("source \"" + row.source + "\" pattern \"" + row.pattern + "\"");
        const uint32_t expected = row.offset == kNone ? 0 : static_cast<uint32_t>(row.offset);
        EXPECT_EQ(SentinelLayout(row.source, "", row.pattern).Run(), expected);
    }
    EXPECT_GT(rows_run, 30);
}

// A window that differs from the pattern in any one byte is no match: the window at offset 0 is
// the pattern with one byte changed, the pattern itself follows at offset m. The pattern's bytes
// are all different, so no other window in between equals it.
TEST(BMRavDB, ComparesEveryByteOfTheWindow) {
    for (int32_t m = 8; m <= 254; ++m) {
        std::string pattern;
        for (int32_t i = 0; i < m; ++i) {
            pattern.push_back(static_cast<char>((i * 37 + 11) % 251 + 1));  // 1 to 251
        }
        for (int32_t changed = 0; changed < m; ++changed) {
            std::string window = pattern;
            window[changed] = '\xfc';  // in no pattern
            const SentinelLayout layout(window + pattern, "", pattern);
            ASSERT_EQ(layout.Run(), static_cast<uint32_t>(m))
                << "m " << m << " changed byte " << changed;
        }
    }
}

TEST(BMRavDB, FindsTheTimedPatternsInMainstr) {
    const char *main_text = CorpusText(Mainstr);
    for (const MainstrCase &timed : kMainstrCases) {
        EXPECT_EQ(BMRavDB(main_text, CorpusText(timed.eightByteForm), 8), timed.position - 1);
    }
}

// A length outside 8 to 254 gives 0 and reads nothing: both addresses lie in an inaccessible page.
TEST(BMRavDB, GivesZeroForALengthOutOfRangeWithoutReading) {
    GuardedMemory memory(4096);
    const char *inaccessible = memory.end();
    for (const int32_t m : {7, 255, 0, 1, -1, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(BMRavDB(inaccessible, inaccessible, m), 0u) << "m " << m;
    }
}

// The last byte its row lets it read after the copy is the last before an inaccessible page, and
// the text's first byte the first after one, over lengths 8 to 254 and all four alignments of the
// text.
TEST(BMRavDB, ReadsFromTheTextUpToTheByteAfterTheCopy) {
    GuardedMemory memory(4096);
    for (int32_t m = 8; m <= 254; ++m) {
        const std::string pattern = std::string(static_cast<std::size_t>(m) - 1, 'a') + "b";
        for (std::size_t lead = 0; lead < 4; ++lead) {
            // no match: the scan ends on the copy
            const std::string missing = std::string(lead, 'b') + std::string(40, 'a');
            const std::size_t after = kBounds.PastPattern(pattern);
            const char *at = memory.PlaceAtEnd(missing + pattern, after, 'b');
            ASSERT_EQ(BMRavDB(at, at + missing.size(), m), 0u) << "m " << m << " lead " << lead;
            at = memory.PlaceAtStart(missing + pattern + std::string(after, 'b'), kBounds.Before());
            ASSERT_EQ(BMRavDB(at, at + missing.size(), m), 0u) << "m " << m << " lead " << lead;
            // a match ending right before the copy
            const std::string holding = std::string(lead + 1, 'b') + pattern;
            at = memory.PlaceAtEnd(holding + pattern, after, 'a');
            ASSERT_EQ(BMRavDB(at, at + holding.size(), m), lead + 1) << "m " << m;
        }
    }
}

TEST(BMRavDB, AgreesWithThePlainModelOnRandomTexts) {
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomTexts random(seed);
        const std::string text = random.Text(0, 60);
        const std::string pattern = random.PatternFor(text, 8, random.Number(0, 9) == 0 ? 254 : 14);
        const std::string between = random.Number(0, 3) == 0 ? random.Text(1, 6) : "";
        const SentinelLayout layout(text, between, pattern, random.Number(0, 3));
        ASSERT_EQ(layout.Run(), Model(text, between, pattern))
            << "seed " << seed << " text \"" << text << "\" between \"" << between
            << "\" pattern \"" << pattern << "\"";
    }
}

}  // namespace
