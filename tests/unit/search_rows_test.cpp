// The shared rows of search cases against std::string_view::find, so that a wrong row shows as
// itself and not as a fault of every routine that runs it.
#include <gtest/gtest.h>

#include "search_test_texts.h"

namespace {

TEST(ClassicRows, HoldTheOffsetsOfTheirFirstOccurrences) {
    for (const search_test::SearchRow &row : search_test::ClassicRows()) {
        EXPECT_EQ(std::string_view(row.source).find(row.pattern), row.offset)
            << "source \"" << row.source << "\" pattern \"" << row.pattern << "\"";
        EXPECT_LT(row.pattern.size(), row.source.size());      // InString searches only these
        EXPECT_EQ(row.source.find('\0'), search_test::kNone);  // texts: NUL ends them
        EXPECT_EQ(row.pattern.find('\0'), search_test::kNone);
    }
}

}  // namespace
