#include "speed_figures.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename T>
T Median(std::vector<T> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median of values, not empty: of an even count, the mean of the middle two.
double MiddleOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return (values[(n - 1) / 2] + values[n / 2]) / 2;
}

}  // namespace

std::vector<bool> Undisturbed(const std::vector<Sample> &taken, int32_t calls) {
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
    std::vector<bool> kept;
    for (const Sample &s : taken) {
        kept.push_back(s.beyond <= allowed);
    }
    return kept;
}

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

std::vector<std::optional<SpeedFigures>> FiguresOfRounds(const std::vector<RoutineRounds> &all) {
    const std::size_t routines = all.size();
    const std::size_t rounds = routines == 0 ? 0 : all.front().rounds.size();
    // Per routine and round: the natural log of its undisturbed measurement over its median;
    // none where it was not measured or was disturbed.
    std::vector<std::vector<std::optional<double>>> level(routines);
    std::vector<std::vector<std::optional<uint32_t>>> kept(routines);
    for (std::size_t r = 0; r < routines; ++r) {
        std::vector<Sample> taken;
        for (const std::optional<Sample> &s : all[r].rounds) {
            if (s) {
                taken.push_back(*s);
            }
        }
        const std::vector<bool> undisturbed = Undisturbed(taken, all[r].calls);
        kept[r].assign(rounds, std::nullopt);
        std::size_t next = 0;
        std::vector<uint32_t> figures;
        for (std::size_t round = 0; round < rounds; ++round) {
            if (all[r].rounds[round] && undisturbed[next++]) {
                kept[r][round] = all[r].rounds[round]->per_call;
                figures.push_back(*kept[r][round]);
            }
        }
        level[r].assign(rounds, std::nullopt);
        if (figures.empty()) {
            continue;
        }
        const double median = std::max<double>(Median(figures), 1.0);
        for (std::size_t round = 0; round < rounds; ++round) {
            if (kept[r][round]) {
                level[r][round] = std::log(std::max<double>(*kept[r][round], 1.0) / median);
            }
        }
    }
    std::vector<std::optional<SpeedFigures>> out(routines);
    for (std::size_t r = 0; r < routines; ++r) {
        std::vector<uint32_t> adjusted;
        uint32_t least = UINT32_MAX;
        for (std::size_t round = 0; round < rounds; ++round) {
            if (!kept[r][round]) {
                continue;
            }
            least = std::min(least, *kept[r][round]);
            std::vector<double> others;
            for (std::size_t o = 0; o < routines; ++o) {
                if (o != r && level[o][round]) {
                    others.push_back(*level[o][round]);
                }
            }
            const double state = others.empty() ? 1.0 : std::exp(MiddleOf(others));
            const double figure = std::round(static_cast<double>(*kept[r][round]) / state);
            adjusted.push_back(static_cast<uint32_t>(std::min<double>(figure, UINT32_MAX)));
        }
        if (adjusted.empty()) {
            continue;
        }
        std::sort(adjusted.begin(), adjusted.end());
        out[r] = SpeedFigures{least, adjusted[adjusted.size() / 2], MiddleMean(adjusted)};
    }
    return out;
}
