#include "phases/speed_figures.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// The fit of the model in speed_figures.h to the logs of the kept measurements: logs[r][round]
// is none where routine r has no kept measurement in that round.
class StateFit {
  public:
    explicit StateFit(std::vector<std::vector<std::optional<double>>> logs)
        : logs_(std::move(logs)),
          level_(logs_.size(), 0.0),
          share_(logs_.size(), 1.0),
          measured_(logs_.size(), false) {
        for (std::size_t r = 0; r < logs_.size(); ++r) {
            std::vector<double> own;
            for (const std::optional<double> &l : logs_[r]) {
                if (l) {
                    own.push_back(*l);
                }
            }
            if (!own.empty()) {
                level_[r] = MiddleOf(own);
                measured_[r] = true;
            }
        }
        for (int pass = 0; pass < kPasses; ++pass) {
            Refit();
        }
    }

    // The state of a round as the routines other than except met it (pass routines() to take all
    // of them): the median of what each one's measurement there says of it; 0 where none says.
    double State(std::size_t round, std::size_t except) const {
        std::vector<double> said;
        for (std::size_t o = 0; o < logs_.size(); ++o) {
            if (o != except && logs_[o][round] && share_[o] >= kLeastShare) {
                said.push_back((*logs_[o][round] - level_[o]) / share_[o]);
            }
        }
        return said.empty() ? 0.0 : MiddleOf(said);
    }

    // How far routine r moves with the state (1: as much as the median routine).
    double Share(std::size_t r) const { return share_[r]; }

    std::size_t routines() const { return logs_.size(); }

  private:
    // Passes of the fit: each takes the states from the levels and shares, then each routine's
    // level and share from the states. It settles within a few passes.
    static constexpr int kPasses = 8;
    // A routine that moves with the state by less than this share says too little of it: what
    // its measurements say of the state would be mostly their own noise, multiplied.
    static constexpr double kLeastShare = 0.25;
    static constexpr double kMostShare = 4.0;
    // A routine's share is fitted to this part of its rounds, those that fit the model best: a
    // round where it was slow on its own does not tilt it.
    static constexpr double kFittedPart = 0.8;
    // The least mean square of the states (in squared natural logs) that a share is fitted to:
    // states 0.3 % apart on average. States that barely move say nothing of a share.
    static constexpr double kLeastSpread = 1e-5;

    void Refit() {
        const std::size_t rounds = logs_.empty() ? 0 : logs_.front().size();
        std::vector<double> state(rounds);
        for (std::size_t i = 0; i < rounds; ++i) {
            state[i] = State(i, routines());
        }
        for (std::size_t r = 0; r < logs_.size(); ++r) {
            FitRoutine(r, state);
        }
        // Shares are relative: the median routine's is 1. The states are then set so that their
        // median is 0, which puts each routine's level at its measurement in the median state.
        std::vector<double> shares;
        for (std::size_t r = 0; r < logs_.size(); ++r) {
            if (measured_[r]) {
                shares.push_back(share_[r]);
            }
        }
        const double median_share = shares.empty() ? 0.0 : MiddleOf(shares);
        if (median_share > 0) {
            for (double &s : share_) {
                s = std::clamp(s / median_share, 0.0, kMostShare);
            }
        }
        for (std::size_t i = 0; i < rounds; ++i) {
            state[i] = State(i, routines());
        }
        if (rounds != 0) {
            const double median_state = MiddleOf(state);
            for (std::size_t r = 0; r < logs_.size(); ++r) {
                level_[r] += share_[r] * median_state;
            }
        }
    }

    // The level of routine r: the median of its logs less its share of each round's state. Its
    // share: the least-squares slope of its logs on the states, over the rounds that fit best.
    void FitRoutine(std::size_t r, const std::vector<double> &state) {
        std::vector<std::pair<double, double>> points;  // (state, log)
        for (std::size_t i = 0; i < state.size(); ++i) {
            if (logs_[r][i]) {
                points.emplace_back(state[i], *logs_[r][i]);
            }
        }
        if (points.empty()) {
            return;
        }
        std::vector<double> rest;
        for (const auto &[x, y] : points) {
            rest.push_back(y - share_[r] * x);
        }
        level_[r] = MiddleOf(rest);
        const auto misfit = [&](const std::pair<double, double> &p) {
            return std::abs(p.second - level_[r] - share_[r] * p.first);
        };
        std::sort(points.begin(), points.end(),
                  [&](const auto &a, const auto &b) { return misfit(a) < misfit(b); });
        const auto fitted =
            static_cast<std::size_t>(static_cast<double>(points.size()) * kFittedPart);
        points.resize(std::min(points.size(), std::max<std::size_t>(2, fitted)));
        double mean_x = 0;
        double mean_y = 0;
        for (const auto &[x, y] : points) {
            mean_x += x;
            mean_y += y;
        }
        mean_x /= static_cast<double>(points.size());
        mean_y /= static_cast<double>(points.size());
        double sxx = 0;
        double sxy = 0;
        for (const auto &[x, y] : points) {
            sxx += (x - mean_x) * (x - mean_x);
            sxy += (x - mean_x) * (y - mean_y);
        }
        if (sxx > kLeastSpread * static_cast<double>(points.size())) {
            share_[r] = std::clamp(sxy / sxx, 0.0, kMostShare);
        }
    }

    std::vector<std::vector<std::optional<double>>> logs_;
    std::vector<double> level_;
    std::vector<double> share_;
    std::vector<bool> measured_;
};

}  // namespace

std::vector<std::vector<std::optional<double>>> SetAgainstStates(
    const std::vector<RoutineRounds> &all) {
    const std::size_t routines = all.size();
    const std::size_t rounds = routines == 0 ? 0 : all.front().rounds.size();
    // Per routine and round: its undisturbed measurement, and its natural log; none where it was
    // not measured or was disturbed.
    std::vector<std::vector<std::optional<uint32_t>>> kept(routines);
    std::vector<std::vector<std::optional<double>>> logs(routines);
    for (std::size_t r = 0; r < routines; ++r) {
        std::vector<Sample> taken;
        for (const std::optional<Sample> &s : all[r].rounds) {
            if (s) {
                taken.push_back(*s);
            }
        }
        const std::vector<bool> undisturbed = Undisturbed(taken, all[r].calls);
        kept[r].assign(rounds, std::nullopt);
        logs[r].assign(rounds, std::nullopt);
        std::size_t next = 0;
        for (std::size_t round = 0; round < rounds; ++round) {
            if (all[r].rounds[round] && undisturbed[next++]) {
                kept[r][round] = all[r].rounds[round]->per_call;
                logs[r][round] = std::log(std::max<double>(*kept[r][round], 1.0));
            }
        }
    }
    const StateFit fit(std::move(logs));
    std::vector<std::vector<std::optional<double>>> out(routines);
    for (std::size_t r = 0; r < routines; ++r) {
        out[r].assign(rounds, std::nullopt);
        for (std::size_t round = 0; round < rounds; ++round) {
            if (kept[r][round]) {
                const double state = std::exp(fit.Share(r) * fit.State(round, r));
                out[r][round] = static_cast<double>(*kept[r][round]) / state;
            }
        }
    }
    return out;
}

std::vector<std::optional<SpeedFigures>> FiguresOfRounds(const std::vector<RoutineRounds> &all) {
    const std::vector<std::vector<std::optional<double>>> set = SetAgainstStates(all);
    std::vector<std::optional<SpeedFigures>> out(all.size());
    for (std::size_t r = 0; r < all.size(); ++r) {
        std::vector<uint32_t> adjusted;
        uint32_t least = UINT32_MAX;
        for (std::size_t round = 0; round < set[r].size(); ++round) {
            if (!set[r][round]) {
                continue;
            }
            least = std::min(least, all[r].rounds[round]->per_call);
            const double figure = std::round(*set[r][round]);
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

std::optional<RelativeSpread> SpreadAgainstOthers(
    const std::vector<std::vector<std::optional<double>>> &set_against_states, std::size_t r) {
    const auto &all = set_against_states;
    // Each other routine's median log, where it has any figure: its stand-in in a round where it
    // has none.
    std::vector<std::optional<double>> median_log(all.size());
    for (std::size_t o = 0; o < all.size(); ++o) {
        std::vector<double> own;
        for (const std::optional<double> &f : all[o]) {
            if (f) {
                own.push_back(std::log(std::max(*f, 1e-9)));
            }
        }
        if (o != r && !own.empty()) {
            median_log[o] = MiddleOf(own);
        }
    }
    std::vector<double> ratios;
    for (std::size_t round = 0; r < all.size() && round < all[r].size(); ++round) {
        if (!all[r][round]) {
            continue;
        }
        double sum = 0;
        std::size_t others = 0;
        for (std::size_t o = 0; o < all.size(); ++o) {
            if (median_log[o]) {
                sum += all[o][round] ? std::log(std::max(*all[o][round], 1e-9)) : *median_log[o];
                ++others;
            }
        }
        if (others == 0) {
            return std::nullopt;
        }
        ratios.push_back(*all[r][round] / std::exp(sum / static_cast<double>(others)));
    }
    if (ratios.empty()) {
        return std::nullopt;
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    return RelativeSpread{MiddleOf(ratios), ratios[n / 4], ratios[n - 1 - n / 4], n};
}
