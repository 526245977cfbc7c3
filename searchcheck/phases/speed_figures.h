#ifndef SEARCHCHECK_SPEED_FIGURES_H
#define SEARCHCHECK_SPEED_FIGURES_H

// The figures of the speed phase from the measurements of all routines on one text, round by
// round: which measurements count, how each is set against the state of the machine in its
// round, and the figures shown (the mean of the middle half) beside the least.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One measurement: its cycles per call (MeasureCycles), and the cycles its whole MeasureCycles
// call took beyond the work of its calls at that figure (the empty loop run and taken off again,
// the call's fixed costs).
struct Sample {
    uint32_t per_call;
    uint64_t beyond;
};

// A measurement is dropped when its time beyond its work exceeds the median of the routine's
// measurements by more than this share of the work, in percent.
inline constexpr uint64_t kDisturbedPercent = 2;

// Per measurement of taken (all of calls calls): whether its empty loop ran undisturbed.
// MeasureCycles takes the time of an empty loop off the loop of calls: when the processor is
// taken away during the empty loop (a vCPU descheduled by its host, an interrupt) the figure comes
// out too low by that time over the calls, and the whole call took longer beyond its work by
// twice that time. A delay in the loop of calls is real (the figure grows with it) and leaves the
// time beyond the work as it was. Dropping the first kind keeps the least from being a figure no
// call ever ran at; those whose time beyond is at most the median are always kept, so at least
// half. Rounding a figure to a whole cycle moves its work by up to one cycle per call: allowed for.
std::vector<bool> Undisturbed(const std::vector<Sample> &taken, int32_t calls);

// The mean of the middle half of sorted figures (from the lower to the upper quartile), rounded;
// sorted is not empty.
uint32_t MiddleMean(const std::vector<uint32_t> &sorted);

// One routine's measurements on one text: per round, its measurement there (none where it was
// not measured); all of calls calls.
struct RoutineRounds {
    std::vector<std::optional<Sample>> rounds;
    int32_t calls = 0;
};

// What is shown of one routine on one text.
struct SpeedFigures {
    uint32_t least;   // its least undisturbed measurement, as measured
    uint32_t median;  // the median of its measurements, each set against its round's state
    uint32_t middle;  // the mean of their middle half: the figure shown
};

// The figures of each routine (none for one without an undisturbed measurement); every routine's
// rounds are of the same count. This machine is a virtual one whose speed moves between states
// up to 2x apart, for spells of a few to many rounds, and the routines move with it by different
// shares: in one run's slow spells InstrQV on a short text took 1.85 times its fast figure,
// strstr 1.6, memmem and string_view::find 1.3. Taken alone, the figures of two copies of one
// routine measured in the same rounds differ by the share of their measurements that happened
// to fall in a slow state (the mean of the middle half is at its most sensitive where that share
// is near a quarter or three quarters): here up to 9 % apart. So each measurement is set against
// the state of its round. The model: the log of routine r's measurement in round i is its level
// plus its share times the state of round i. It is fitted to the logs in a few passes, each
// taking every round's state as the median of what each routine's measurement there says of it
// ((log - level) / share), then each routine's level as the median of its logs less its share
// of the states and its share as the least-squares slope of its logs on the states over the
// four fifths of its rounds that fit best; shares are relative to the median routine's, and
// the states' median is 0. Each measurement is then divided by exp(share x state), the state
// of its round taken from the other routines alone, and the median and the middle mean are
// taken of those. A routine that is slower in every state stays slower by as much; two copies
// of one routine, measured in the same rounds, meet the same states and agree, whatever their
// share; a routine slow on its own in a round, among four or more measured there, moves none of
// the others. With no other routine measured in a round, its measurement stands as measured.
std::vector<std::optional<SpeedFigures>> FiguresOfRounds(const std::vector<RoutineRounds> &all);

// Per routine and round: its measurement there set against its round's state, as
// FiguresOfRounds takes its figures from (none where it was not measured or was disturbed).
std::vector<std::vector<std::optional<double>>> SetAgainstStates(
    const std::vector<RoutineRounds> &all);

// How one routine's figure stands to the other routines' within one run: in each round where it
// was measured, its figure set against the state divided by the geometric mean of the others'
// (one not measured in that round counted at its median), and of those ratios the median and the
// middle half (the lower and the upper quartile). The others are the same code in every run, so
// the ratio takes off what moves all of them alike from one run to the next (the machine's state,
// its clock), and the middle half is the spread of the routine's figure that the run itself
// measured.
struct RelativeSpread {
    double median;
    double lower;  // lower quartile
    double upper;  // upper quartile
    std::size_t rounds;
};
std::optional<RelativeSpread> SpreadAgainstOthers(
    const std::vector<std::vector<std::optional<double>>> &set_against_states, std::size_t r);

#endif
