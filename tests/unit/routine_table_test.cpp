// The table of routines against the routines themselves: each row called through the table gives
// what the row says its contract answers, on searches that tell the result forms apart (a match at
// offset 0, at the last place, none, a pattern as long as the source, an empty pattern).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model.h"
#include "routine_table.h"

namespace {

using routines::Routine;
using routines::TextEnd;

// The source, its NUL, the pattern's copy, its NUL and zero slack: every row's layout at once.
struct Layout {
    Layout(std::string_view source, std::string_view pattern) {
        memory.assign(source);
        memory.push_back('\0');
        memory.append(pattern);
        memory.append(routines::LargestReadPastSource() + 8, '\0');
        search = {memory.data(), source.size(), memory.data() + source.size() + 1, pattern.size()};
    }
    std::string memory;
    routines::Search search{};
};

struct TableCase {
    std::string_view source;
    std::string_view pattern;
};

constexpr TableCase kCases[] = {
    {"abcdefghij", "abcdefgh"},          // at offset 0: BMRavDB's none
    {"xxxxxxxxxxabcdefgh", "abcdefgh"},  // at the last place
    {"xxxxxxxxxxabcdefgx", "abcdefgh"},  // a miss on the last byte
    {"abcdefgh", "abcdefgh"},            // as long as the source: InString's -1
    {"the cat sat on the mat", "at"},   {"the cat sat on the mat", "dog"}, {"abc", ""},
};

TEST(RoutineTable, EveryRowAnswersAsItsResultFormSays) {
    for (const Routine &routine : routines::Routines()) {
        for (const TableCase &c : kCases) {
            const Layout layout(c.source, c.pattern);
            const routines::Search &search = layout.search;
            const bool takes = search.patternLength >= routine.minPattern &&
                               search.patternLength <= routine.maxPattern;
            if (!takes) {
                continue;  // outside the row's contract: not a case for it
            }
            const int64_t expected =
                routines::Expected(routine.result, search, routines::ModelFind(search));
            EXPECT_EQ(routines::Invoke(routine, search), expected)
                << routine.name << " on \"" << c.source << "\", \"" << c.pattern << "\"";
        }
    }
}

TEST(RoutineTable, NamesAreUniqueAndFound) {
    for (const Routine &routine : routines::Routines()) {
        EXPECT_EQ(&routines::RoutineNamed(routine.name), &routine) << routine.name;
    }
}

// On rows made up here, so that the arithmetic is checked whatever the table's bounds are.
TEST(RoutineTable, PatternReadableAfterCoversTheStorageReads) {
    Routine storage_reads{};
    storage_reads.patternEnd = TextEnd::Nul;
    storage_reads.readsPatternStorage = 6;
    // Six bytes of storage: a two-byte pattern and its NUL leave three more to read.
    EXPECT_EQ(routines::PatternReadableAfter(storage_reads, 2), 3u);
    EXPECT_EQ(routines::PatternReadableAfter(storage_reads, 5), 0u);
    EXPECT_EQ(routines::PatternReadableAfter(storage_reads, 40), 0u);
    storage_reads.readsPastPattern = 1;
    EXPECT_EQ(routines::PatternReadableAfter(storage_reads, 2), 3u);
    EXPECT_EQ(routines::PatternReadableAfter(storage_reads, 40), 1u);
    Routine by_length{};
    by_length.patternEnd = TextEnd::Length;  // no NUL: the storage counts from the last byte
    by_length.readsPastPattern = 1;
    by_length.readsPatternStorage = 4;
    EXPECT_EQ(routines::PatternReadableAfter(by_length, 2), 2u);
    EXPECT_EQ(routines::PatternReadableAfter(by_length, 8), 1u);
}

}  // namespace
