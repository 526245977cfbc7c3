#ifndef SEARCHCHECK_SPEED_FIGURES_H
#define SEARCHCHECK_SPEED_FIGURES_H

// The figures of the speed phase from a routine's measurements on one text: which measurements
// count, and the figure shown (the mean of their middle half) beside their least.

#include <cstdint>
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

// The figures of the measurements (all of calls calls) whose empty loop ran undisturbed, sorted.
// MeasureCycles takes the time of an empty loop off the loop of calls: when the processor is
// taken away during the empty loop (a vCPU descheduled by its host, an interrupt) the figure comes
// out too low by that time over the calls, and the whole call took longer beyond its work by
// twice that time. A delay in the loop of calls is real (the figure grows with it) and leaves the
// time beyond the work as it was. Dropping the first kind keeps the least from being a figure no
// call ever ran at; those whose time beyond is at most the median are always kept, so at least
// half. Rounding a figure to a whole cycle moves its work by up to one cycle per call: allowed for.
std::vector<uint32_t> UndisturbedFigures(const std::vector<Sample> &taken, int32_t calls);

// The mean of the middle half of sorted figures (from the lower to the upper quartile), rounded;
// sorted is not empty. The rounds of a run on a shared machine fall in quiet and busy spells;
// where the two are near half and half, the median of one routine may land in the quiet ones and
// that of its twin in the busy ones, while this mean moves with the shares of each, which all
// routines measured in the same rounds have alike.
uint32_t MiddleMean(const std::vector<uint32_t> &sorted);

#endif
