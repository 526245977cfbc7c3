/*
 * Turns the run's cycle sums into the summary's averages and percentage.
 */
#include "averages.h"

uint32_t GroupAverage(uint32_t sum, uint32_t count) {
    return count == 0 ? 0 : sum / count;
}

uint64_t CostRatio(uint32_t sum, uint32_t count, uint32_t in_string) {
    if (count == 0 || in_string == 0) {
        return 0;
    }
    // Widened before multiplying: 100 * sum passes 32 bits once sum exceeds 42949672.
    const uint64_t percent_sum = uint64_t{100} * sum;
    return percent_sum / count / in_string;
}
