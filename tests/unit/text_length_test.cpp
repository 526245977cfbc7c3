#include <gtest/gtest.h>

#include <string>

#include "TextLength.h"
#include "console.h"
#include "guarded_memory.h"
#include "row_bounds.h"

namespace {

constexpr search_test::RowBounds kBounds{"TextLength"};

// The byte values a text may hold, 0x01 and 0x80 to 0xFF among them, for texts of every length.
std::string TextOfLength(std::size_t length, unsigned seed) {
    static const unsigned char kBytes[] = {0x01, 'a', 0x7F, 0x80, 0x81, 0xAA, 0xFE, 0xFF, ' '};
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>(kBytes[(i + seed) % sizeof kBytes]));
    }
    return text;
}

// The bytes TextLength reads for a text of length n: whole words up to the one holding the NUL.
std::size_t ReadExtent(std::size_t n) {
    return 4 * (n / 4 + 1);
}

TEST(TextLength, CountsBytesBeforeTheNulAtEveryAlignment) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t align = 0; align < 4; ++align) {
            alignas(16) char storage[64] = {};
            std::string text = TextOfLength(length, static_cast<unsigned>(align));
            text.copy(storage + align, length);
            EXPECT_EQ(TextLength(storage + align), length)
                << "length " << length << " align " << align;
        }
    }
}

TEST(TextLength, IgnoresFlagsAboveTheFirstNul) {
    // A 0x01 right after the NUL borrows into 0xFF and is flagged too; the NUL still decides.
    const char cases[][8] = {
        {'a', 'b', 0, 1, 1, 1, 1, 0}, {0, 1, 0, 0}, {'a', 0, 1, 0}, {'a', 'b', 'c', 0, 1}};
    const uint32_t expected[] = {2, 0, 1, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(TextLength(cases[i]), expected[i]) << "case " << i;
    }
}

// The last byte the routine may read is the last byte before an inaccessible page: a read one
// byte further is a crash, not a silent pass. The extent is a whole number of words from the
// text's first byte, so the start's alignment does not change where the reads end; it lies
// within the bound of TextLength's row, which the callers of the table lay texts out by.
TEST(TextLength, ReadsNoFurtherThanTheWordHoldingTheNul) {
    GuardedMemory memory(4096);
    for (std::size_t length = 0; length <= 8; ++length) {
        std::string text = TextOfLength(length, static_cast<unsigned>(length));
        text.push_back('\0');
        const std::size_t slack = ReadExtent(length) - text.size();
        EXPECT_LE(slack, kBounds.PastSource()) << "length " << length;
        EXPECT_EQ(TextLength(memory.PlaceAtEnd(text, slack, '\x01')), length);
    }
}

// The texts the programs write are stored with the bytes TextLength may read after their NUL.
TEST(TextLength, LiteralsKeepTheBytesItMayReadPastTheNul) {
    EXPECT_GE(kTextReadSlack, kBounds.PastSource());
}

TEST(TextLength, NeverReadsBeforeTheText) {
    GuardedMemory memory(4096);
    for (std::size_t length = 0; length <= 8; ++length) {
        std::string text = TextOfLength(length, 3);
        text.append(kBounds.PastSource() + 1, '\0');
        EXPECT_EQ(TextLength(memory.PlaceAtStart(text, kBounds.Before())), length);
    }
}

}  // namespace
