// The comparison's windows: where they start, that windows taken in turn differ in their bytes,
// the order they are taken in, and the varied hard texts whose windows must differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "text_windows.h"
#include "varied_texts.h"

namespace {

constexpr std::size_t kKiB = 1024;

TEST(WindowStarts, SpreadEvenlyFromTheFirstByteToTheEnd) {
    const struct {
        std::size_t text, window, count;
        std::vector<std::size_t> starts;
    } cases[] = {
        {8 * 64 * kKiB,
         64 * kKiB,
         8,
         {0, 64 * kKiB, 128 * kKiB, 192 * kKiB, 256 * kKiB, 320 * kKiB, 384 * kKiB, 448 * kKiB}},
        {100, 10, 8, {0, 12, 25, 38, 51, 64, 77, 90}},
        {100, 10, 2, {0, 90}},
        // Fewer distinct starts than windows: none is given twice.
        {12, 10, 8, {0, 1, 2}},
        {10, 10, 8, {0}},
        {100, 10, 1, {0}},
        // No window fits, or none is asked for.
        {9, 10, 8, {}},
        {100, 10, 0, {}},
        {100, 0, 8, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WindowStarts(c.text, c.window, c.count), c.starts)
            << c.text << " bytes, windows of " << c.window << ", " << c.count;
    }
}

TEST(WindowStarts, InsideTheTextAndDisjointWhereItHoldsThemAll) {
    for (std::size_t text : {640u, 1000u, 4096u, 65537u, 1u << 20}) {
        for (std::size_t window : {1u, 16u, 80u, 4096u}) {
            const std::vector<std::size_t> starts = WindowStarts(text, window, kWindowsPerCut);
            if (text < window) {
                EXPECT_TRUE(starts.empty());
                continue;
            }
            ASSERT_FALSE(starts.empty());
            EXPECT_EQ(starts.front(), 0u);
            EXPECT_EQ(starts.back() + window, text) << text << " " << window;
            for (std::size_t k = 1; k < starts.size(); ++k) {
                EXPECT_LT(starts[k - 1], starts[k]);
                if (text >= kWindowsPerCut * window) {
                    EXPECT_GE(starts[k] - starts[k - 1], window) << text << " " << window;
                }
            }
        }
    }
}

std::string Repeated(const std::string &piece, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += piece;
    }
    text.resize(length);
    return text;
}

TEST(WindowsDiffer, FindsAWindowWhoseBytesTheNextOneRepeats) {
    const std::size_t window = 64 * kKiB;
    const std::size_t length = kWindowsPerCut * window;
    const std::vector<std::size_t> starts = WindowStarts(length, window, kWindowsPerCut);
    // One short period repeated: the same bytes in every window, whatever their starts.
    EXPECT_FALSE(WindowsDiffer(Repeated("X6", length), starts, window));
    EXPECT_FALSE(WindowsDiffer(std::string(length, 'e'), starts, window));
    // Only the last window repeats the first (they are taken in turn, the first after the last).
    std::string text = Repeated("abcdefg", length);
    for (std::size_t k = 1; k + 1 < starts.size(); ++k) {
        text[starts[k] + k] = 'Z';
    }
    EXPECT_FALSE(WindowsDiffer(text, starts, window));
    text[starts.back()] = 'Z';
    EXPECT_TRUE(WindowsDiffer(text, starts, window));
    // One window has no other to differ from.
    EXPECT_TRUE(WindowsDiffer(std::string(window, 'e'), {0}, window));
}

TEST(WindowTurn, TakesEveryWindowOnceARoundNeverOneTwiceInARow) {
    for (std::size_t count : {2u, 3u, 8u}) {
        WindowTurn turn(count);
        for (std::size_t round = 0; round < 3; ++round) {
            for (std::size_t k = 0; k < count; ++k) {
                EXPECT_EQ(turn.Next(), k) << "round " << round << " of " << count;
            }
        }
    }
    WindowTurn one(1);
    WindowTurn none(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(one.Next(), 0u);
        EXPECT_EQ(none.Next(), 0u);
    }
}

// Whether the text holds `pair` at an even offset and at an odd one.
bool AtBothParities(const std::string &text, const std::string &pair) {
    bool even = false, odd = false;
    for (std::size_t at = text.find(pair); at != std::string::npos; at = text.find(pair, at + 1)) {
        (at % 2 == 0 ? even : odd) = true;
    }
    return even && odd;
}

// The longest run of the byte in the text.
std::size_t LongestRun(const std::string &text, char byte) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == byte ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(VariedTexts, KeepTheirCaseAndDifferInEveryWindow) {
    const std::size_t window = 64 * kKiB;
    const std::size_t length = kWindowsPerCut * window;
    const std::vector<std::size_t> starts = WindowStarts(length, window, kWindowsPerCut);

    const std::string pairs = PairsWithShiftingParity(length, 1);
    ASSERT_EQ(pairs.size(), length);
    EXPECT_EQ(pairs.find_first_not_of("X6"), std::string::npos);
    EXPECT_EQ(pairs.find("66"), std::string::npos);
    EXPECT_EQ(pairs.find("XXX"), std::string::npos);
    EXPECT_TRUE(AtBothParities(pairs.substr(0, window), "X6"));
    // Runs of 2 to 40 pairs: a pattern of five pairs still finds long runs to fail late in.
    EXPECT_NE(pairs.find("X6X6X6X6X6X6"), std::string::npos);
    EXPECT_EQ(pairs.find(Repeated("X6", 82)), std::string::npos);
    EXPECT_TRUE(WindowsDiffer(pairs, starts, window));

    const std::string scattered = FirstByteWithScatteredPairs(length, 2);
    ASSERT_EQ(scattered.size(), length);
    EXPECT_EQ(scattered.find_first_not_of("e "), std::string::npos);
    EXPECT_EQ(scattered.find("  "), std::string::npos);
    EXPECT_LE(LongestRun(scattered, 'e'), 31u);
    // The first byte of "e wings " is the text's commonest.
    EXPECT_GT(std::count(scattered.begin(), scattered.end(), 'e'),
              8 * static_cast<std::ptrdiff_t>(length) / 10);
    EXPECT_TRUE(WindowsDiffer(scattered, starts, window));

    // The same seed gives the same text; another seed another one.
    EXPECT_EQ(PairsWithShiftingParity(length, 1), pairs);
    EXPECT_NE(PairsWithShiftingParity(length, 3), pairs);
}

TEST(VariedTexts, RandomLettersTakeOnlyTheAlphabetAndEachOfItsLettersAlike) {
    const std::size_t length = 64 * kKiB;
    for (const std::string alphabet : {"qz", "ACGT"}) {
        SCOPED_TRACE(alphabet);
        const std::string text = RandomOver(alphabet, length, 7);
        ASSERT_EQ(text.size(), length);
        EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos);
        for (char letter : alphabet) {
            const auto count =
                static_cast<std::size_t>(std::count(text.begin(), text.end(), letter));
            const std::size_t even = length / alphabet.size();
            EXPECT_GT(count, even - even / 20) << letter;
            EXPECT_LT(count, even + even / 20) << letter;
        }
        // No short period: every window of a text made of it differs.
        EXPECT_TRUE(WindowsDiffer(text, WindowStarts(length, length / 8, 8), length / 8));
        EXPECT_EQ(RandomOver(alphabet, length, 7), text);
        EXPECT_NE(RandomOver(alphabet, length, 8), text);
    }
}

}  // namespace
