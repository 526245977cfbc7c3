// The speed phase's figures: which measurements count (an interrupted empty loop makes a figure
// too low and is dropped; a slow loop of calls is real and kept), the mean of the middle half, and
// each measurement set against the state of the machine that the other routines met in its round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "searchcheck/phases/speed_figures.h"

namespace {

// The figures of the measurements that Undisturbed keeps, sorted.
std::vector<uint32_t> UndisturbedFigures(const std::vector<Sample> &taken, int32_t calls) {
    const std::vector<bool> kept = Undisturbed(taken, calls);
    std::vector<uint32_t> figures;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (kept[i]) {
            figures.push_back(taken[i].per_call);
        }
    }
    std::sort(figures.begin(), figures.end());
    return figures;
}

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

// Routines measured in rounds: per routine, its figure per call in each round (0: not measured
// there), each measurement 50 000 cycles beyond its work unless listed in disturbed.
std::vector<RoutineRounds> Rounds(
    const std::vector<std::vector<uint32_t>> &per_call,
    const std::vector<std::pair<std::size_t, std::size_t>> &disturbed) {
    std::vector<RoutineRounds> all;
    for (const std::vector<uint32_t> &routine : per_call) {
        RoutineRounds r;
        r.calls = 100;
        for (const uint32_t figure : routine) {
            r.rounds.push_back(figure == 0 ? std::nullopt
                                           : std::optional<Sample>(Sample{figure, 50000}));
        }
        all.push_back(r);
    }
    for (const auto &[routine, round] : disturbed) {
        all[routine].rounds[round]->beyond = 90000;
    }
    return all;
}

std::string Shown(const std::optional<SpeedFigures> &f) {
    return f ? std::to_string(f->least) + " " + std::to_string(f->median) + " " +
                   std::to_string(f->middle)
             : std::string("none");
}

TEST(SpeedFigures, EachMeasurementIsSetAgainstTheStateTheOthersMetInItsRound) {
    const struct {
        const char *what;
        std::vector<std::vector<uint32_t>> per_call;
        std::vector<std::pair<std::size_t, std::size_t>> disturbed;  // (routine, round)
        std::vector<std::string> shown;  // per routine: least, median, middle mean
    } cases[] = {
        {"alone: as measured", {{300, 310, 320, 900}}, {}, {"300 320 315"}},
        // Rounds 2, 3 and 6 in a state at half speed, met by all three: taken out. Taken alone,
        // the first routine's middle mean would be 125 and its median 100.
        {"a slow spell that all meet",
         {{100, 100, 200, 200, 100, 100, 200, 100},
          {300, 300, 600, 600, 300, 300, 600, 300},
          {50, 50, 100, 100, 50, 50, 100, 50}},
         {},
         {"100 100 100", "300 300 300", "50 50 50"}},
        // Two copies of one routine and a peer, the copies slow in a share of rounds near a
        // quarter, one of them in one round more: taken alone their middle means are 100 and
        // 125; set against the others in each round, both 100.
        {"two copies, one slow in one round more",
         {{100, 200, 100, 100, 100, 200, 100, 100},
          {100, 200, 100, 200, 100, 200, 100, 100},
          {400, 800, 400, 800, 400, 800, 400, 400}},
         {},
         {"100 100 100", "100 100 100", "400 400 400"}},
        // Two copies that a slow state slows twice as much as the other two routines (as short
        // calls against long ones, here), the second copy measured slow in one round more: the
        // state came before it but after the first copy. Divided by the others' slowing alone,
        // the copies' slow rounds would stay slower, and their middle means be 112 and 124;
        // with each routine's own share of the state fitted, both are 100.
        {"copies that a slow state slows more than the others",
         {{100, 100, 200, 200, 200, 100, 100, 100, 100},
          {100, 100, 200, 200, 200, 200, 100, 100, 100},
          {400, 400, 500, 500, 500, 500, 400, 400, 400},
          {40, 40, 50, 50, 50, 50, 40, 40, 40}},
         {},
         {"100 100 100", "100 100 100", "400 400 400", "40 40 40"}},
        // A routine slow on its own in three rounds keeps them slow: the others met no slow
        // state there, and the three others' state is their median, which its slowness does
        // not move (with their geometric mean instead, the second's figure would be 185).
        {"slow alone in some rounds",
         {{100, 300, 100, 300, 100, 300, 100, 100},
          {200, 200, 200, 200, 200, 200, 200, 200},
          {400, 400, 400, 400, 400, 400, 400, 400},
          {50, 50, 50, 50, 50, 50, 50, 50}},
         {},
         {"100 100 150", "200 200 200", "400 400 400", "50 50 50"}},
        // The interrupted measurement (figure too low) counts neither for its routine nor for
        // the state of its round; a round one routine missed is set against the others only.
        {"a disturbed and a missing measurement",
         {{100, 100, 10, 100, 200, 100},
          {300, 300, 300, 0, 600, 300},
          {100, 100, 100, 100, 200, 100}},
         {{0, 2}},
         {"100 100 100", "300 300 300", "100 100 100"}},
        {"one routine never measured", {{0, 0, 0}, {120, 240, 120}}, {}, {"none", "120 120 160"}},
    };
    for (const auto &c : cases) {
        const std::vector<std::optional<SpeedFigures>> figures =
            FiguresOfRounds(Rounds(c.per_call, c.disturbed));
        ASSERT_EQ(figures.size(), c.shown.size()) << c.what;
        for (std::size_t r = 0; r < figures.size(); ++r) {
            EXPECT_EQ(Shown(figures[r]), c.shown[r]) << c.what << ", routine " << r;
        }
    }
}

}  // namespace
