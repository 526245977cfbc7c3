// InStringR: the word-wise search that ends on the pattern's copy; its addresses (null for the
// copy itself), words flagged without the first byte, the compare's unrolled and looped parts,
// and its reads, against the bounds of its row in the table of routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

constexpr RowBounds kBounds{"InStringR"};

// Bytes readable from the pattern's first byte on: its text and NUL, and what its row lets it read
// beyond.
std::size_t PatternExtent(std::string_view pattern) {
    return pattern.size() + 1 + kBounds.PastPattern(pattern);
}

// The source, its NUL, the bytes between, the pattern and its NUL, then what is needed up to the
// pattern's first byte + 3, in an allocation of exactly that size.
struct CopyLayout {
    CopyLayout(std::string_view source, std::string_view between, std::string_view pattern,
               std::size_t alignment = 0)
        : buffer(WithNul(source) + std::string(between) +
                     WithNul(pattern, PatternExtent(pattern) - pattern.size() - 1, 'q'),
                 alignment),
          pattern_offset(source.size() + 1 + between.size()) {}
    // The offset of the result from the source, or kNone for null.
    std::size_t Run() const {
        const char *found = InStringR(buffer.data(), buffer.data() + pattern_offset);
        return found == nullptr ? kNone : static_cast<std::size_t>(found - buffer.data());
    }

    ExactBuffer buffer;
    std::size_t pattern_offset;
};

// The contract on string_view: the first place at which the pattern stands in the memory from the
// source on, when that lies before the pattern's own copy.
std::size_t Model(std::string_view source, std::string_view between, std::string_view pattern) {
    const std::string memory = WithNul(source) + std::string(between) + std::string(pattern);
    const std::size_t found = memory.find(pattern);
    return found < memory.size() - pattern.size() ? found : kNone;
}

struct Case {
    std::string source;
    std::string between;
    std::string pattern;
    std::size_t offset;
};

TEST(InStringR, FindsTheOffsetsOfTheTableAtEveryAlignment) {
    const std::string twenty = "abcdefghijklmnopqrst";
    std::string changed_at_16 = twenty;
    changed_at_16[15] = '#';
    const Case cases[] = {
        {"xyzab", "", "ab", 3},
        {"abcb", "", "b", 1},
        {"abc", "", "abc", 0},
        {std::string(19, 'a') + "b", "", "aaab", 16},
        {"xy" + twenty + "zz", "", twenty, 2},
        {"xy" + changed_at_16 + "zz", "", twenty, kNone},  // differs in the looped compare
        {"xy" + twenty.substr(0, 9) + "#" + twenty.substr(10) + "zz", "", twenty, kNone},
        {"\x81\xfe\xff"
         "q\x80\x90"
         "abc",
         "", "abc", 6},
        {"\x81\xfe\xff"
         "q\x80\x90"
         "abc",
         "", "\x80\x90", 4},
        {"", "", "ab", kNone},
        {"", "ab\0"s, "ab", 1},  // an occurrence after the source's NUL
        {"xyz", "zzab\0"s, "ab", 6},
        {"xyz", "zza", "ab", kNone},  // "a" right before the copy: the copy ends the search
        // words flagged without holding the first byte (byte ^ first >= 0x81)
        {"\x80\x80\x80\x80\x90\xa0\x01z", "", "\x01z", 6},
        {"\xe0\xe0\xe0\xe0\xe1\xe2\xe3\xe4xa", "", "ab", kNone},
        {"\xe0\xe0\xe0\xe0\xe1\xe2\xe3\xe4xab", "", "ab", 9},
        {"aaaa\xff\xfe\xff\xff", "", "\xff\xff", 6},
        {"\x7f\x7f\x7f\xff\x7f\xfe", "", "\xff\x7f\xfe", 3},
        {"xxxA", "", "xxA", 1},
    };
    for (const Case &c : cases) {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE("source \"" + c.source + "\" pattern \"" + c.pattern + "\" alignment " +
                         std::to_string(alignment));
            EXPECT_EQ(CopyLayout(c.source, c.between, c.pattern, alignment).Run(), c.offset);
        }
    }
}

TEST(InStringR, FindsTheClassicRowsAtEveryAlignment) {
    for (const SearchRow &row : ClassicRows()) {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE("source \"" + row.source + "\" pattern \"" + row.pattern +
                         "\" alignment " + std::to_string(alignment));
            EXPECT_EQ(CopyLayout(row.source, "", row.pattern, alignment).Run(), row.offset);
        }
    }
}

TEST(InStringR, GivesNullForThePatternAsItsOwnSource) {
    const ExactBuffer pattern(WithNul("abc", 1));
    EXPECT_EQ(InStringR(pattern.data(), pattern.data()), nullptr);
    const ExactBuffer one(WithNul("a", 2));
    EXPECT_EQ(InStringR(one.data(), one.data()), nullptr);
}

TEST(InStringR, FindsThePatternsLyingAfterMainstr) {
    const char *main_text = CorpusText(Mainstr);
    for (const MainstrCase &timed : kMainstrCases) {
        EXPECT_EQ(InStringR(main_text, CorpusText(timed.pattern)), main_text + timed.position - 1);
    }
}

// The last readable byte is the last of the pattern's extent, and the source's first byte is the
// first after an inaccessible page; four alignments of the source against the page's end,
// patterns long enough for both parts of the compare.
TEST(InStringR, ReadsFromTheSourceToThePatternsExtentOnly) {
    GuardedMemory memory(4096);
    for (std::size_t length = 1; length <= 23; ++length) {
        std::string pattern;
        for (std::size_t i = 0; i < length; ++i) {
            pattern.push_back(static_cast<char>('a' + i));
        }
        const std::string almost = pattern.substr(0, length - 1) + "#";
        for (std::size_t lead = 0; lead < 4; ++lead) {
            const std::string missing = std::string(lead, 'z') + almost + almost;
            const std::string holding = std::string(lead, 'z') + almost + pattern;
            const std::pair<const std::string &, std::size_t> layouts[] = {
                {missing, kNone}, {holding, lead + length}};
            for (const auto &[source, expected] : layouts) {
                const std::string bytes = WithNul(source) + pattern;
                const std::size_t after = PatternExtent(pattern) - pattern.size();
                const char *at = memory.PlaceAtEnd(bytes, after, '\0');
                const char *found = InStringR(at, at + source.size() + 1);
                EXPECT_EQ(found == nullptr ? kNone : static_cast<std::size_t>(found - at), expected)
                    << "length " << length << " lead " << lead;
                at = memory.PlaceAtStart(bytes + std::string(after, '\0'), kBounds.Before());
                found = InStringR(at, at + source.size() + 1);
                EXPECT_EQ(found == nullptr ? kNone : static_cast<std::size_t>(found - at),
                          expected);
            }
        }
    }
}

TEST(InStringR, AgreesWithThePlainModelOnRandomLayouts) {
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomTexts random(seed);
        const std::string source = random.Text(0, 40);
        const std::string pattern = random.PatternFor(source, 1, random.Number(0, 3) ? 6 : 25);
        std::string between = random.Number(0, 3) == 0 ? random.Text(0, 6) : "";
        if (!between.empty() && random.Number(0, 1) == 0) {
            between[random.Number(0, between.size() - 1)] = '\0';
        }
        const CopyLayout layout(source, between, pattern, random.Number(0, 3));
        ASSERT_EQ(layout.Run(), Model(source, between, pattern))
            << "seed " << seed << " source \"" << source << "\" pattern \"" << pattern << "\"";
    }
}

}  // namespace
