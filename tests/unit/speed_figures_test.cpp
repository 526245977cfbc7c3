// The speed phase's figures: which measurements count (an interrupted empty loop makes a figure
// too low and is dropped; a slow loop of calls is real and kept) and the mean of the middle half.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "searchcheck/speed_figures.h"

namespace {

TEST(SpeedFigures, UndisturbedFiguresDropOnlyAnInterruptedEmptyLoop) {
    const struct {
        const char *what;
        std::vector<Sample> taken;
        int32_t calls;
        std::vector<uint32_t> kept;
    } cases[] = {
        {"none", {}, 100, {}},
        {"alike, sorted", {{320, 50000}, {300, 50000}, {310, 50100}}, 100, {300, 310, 320}},
        // Work 300 x 100: an empty loop 20 000 cycles longer makes the figure 200 too low and
        // the whole call 40 000 longer beyond the work.
        {"interrupted empty loop",
         {{300, 50000}, {300, 50000}, {100, 90000}, {300, 50000}},
         100,
         {300, 300, 300}},
        {"slow loop of calls", {{300, 50000}, {900, 50000}, {300, 50000}}, 100, {300, 300, 900}},
        // Work 1 x 1000: the share allows 20, rounding one cycle per call 1000 more.
        {"rounding allowed", {{1, 5000}, {1, 5000}, {1, 6020}}, 1000, {1, 1, 1}},
        {"just past it", {{1, 5000}, {1, 5000}, {1, 6021}}, 1000, {1, 1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UndisturbedFigures(c.taken, c.calls), c.kept) << c.what;
    }
}

TEST(SpeedFigures, MiddleMeanIsTheRoundedMeanFromLowerToUpperQuartile) {
    const struct {
        std::vector<uint32_t> sorted;
        uint32_t mean;
    } cases[] = {
        {{7}, 7},
        {{1, 2, 3}, 2},                                   // under four: all of them
        {{1, 2, 3, 4, 5, 6, 7, 100}, 5},                  // 3, 4, 5, 6: 4.5, rounded up
        {{1, 50, 50, 50, 50, 50, 50, 9999}, 50},          // the tails left out
        {{10, 10, 10, 10, 1000, 1000, 1000, 1000}, 505},  // two spells: their shares weigh
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MiddleMean(c.sorted), c.mean) << c.sorted.size() << " figures";
    }
}

}  // namespace
