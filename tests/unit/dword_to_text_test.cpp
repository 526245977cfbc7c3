/*
 * Checks DwordToText's decimal text for zero, negatives and both ends of the int32_t range, and
 * that the byte after its NUL stays untouched.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DwordToText.h"

namespace {

TEST(DwordToText, WritesPlainSignedDecimal) {
    const struct {
        int32_t value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {100, "100"},
        {-1, "-1"},
        {2147483647, "2147483647"},
        {INT32_MIN, "-2147483648"},
        {-2421, "-2421"},
        {4294, "4294"},
    };
    for (const auto &c : cases) {
        char buffer[kDwordTextSize + 8];
        std::memset(buffer, '#', sizeof buffer);
        DwordToText(c.value, buffer);
        EXPECT_STREQ(buffer, c.text);
        // For "-1" the NUL belongs at index 2, so index 3 must still hold the '#' fill.
        EXPECT_EQ(buffer[std::strlen(c.text) + 1], '#') << "wrote past its NUL for " << c.value;
    }
}

}  // namespace
