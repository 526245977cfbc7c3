#include "speed_figures.h"

#include <algorithm>
#include <cstddef>

namespace {

template <typename T>
T Median(std::vector<T> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace

std::vector<uint32_t> UndisturbedFigures(const std::vector<Sample> &taken, int32_t calls) {
    if (taken.empty()) {
        return {};
    }
    std::vector<uint64_t> beyond;
    std::vector<uint32_t> figures;
    for (const Sample &s : taken) {
        beyond.push_back(s.beyond);
        figures.push_back(s.per_call);
    }
    const auto per_call_count = static_cast<uint64_t>(calls);
    const uint64_t work = static_cast<uint64_t>(Median(figures)) * per_call_count;
    const uint64_t allowed = Median(beyond) + work * kDisturbedPercent / 100 + per_call_count;
    std::vector<uint32_t> kept;
    for (const Sample &s : taken) {
        if (s.beyond <= allowed) {
            kept.push_back(s.per_call);
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

uint32_t MiddleMean(const std::vector<uint32_t> &sorted) {
    const std::size_t from = sorted.size() / 4;
    const std::size_t to = sorted.size() - from;
    uint64_t sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += sorted[i];
    }
    const uint64_t count = to - from;
    return static_cast<uint32_t>((sum + count / 2) / count);
}
