#ifndef SEARCHCHECK_STEP_COUNTERS_H
#define SEARCHCHECK_STEP_COUNTERS_H

// The two counters a child or worker shares with the checker (in memory both map): the step it
// is in and a stamp bumped at every step, so that the checker knows which step a death or a
// time-out belongs to and sees a step that does not end.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/isolation.h"

struct StepCounters {
    std::atomic<uint64_t> step;
    std::atomic<uint64_t> stamp;
};

// The checker's watch over the counters of one child or worker.
class StallWatch {
  public:
    StallWatch(const StepCounters &counters, const IsolatedRun &run)
        : counters_(counters),
          run_(run),
          timeout_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(run.timeout_seconds))) {}

    // Called now and then: hands the progress to the run; true when one step has gone on for
    // longer than the time-out, or the child or worker has not begun its first step within
    // kStartAllowance. Its start is not a step's time: a Windows worker is a new process that
    // replays the runs before its own, and under Wine on a busy machine that can take seconds.
    bool Stalled() {
        if (run_.on_progress) {
            run_.on_progress(static_cast<std::size_t>(counters_.step.load()));
        }
        const uint64_t stamp = counters_.stamp.load();
        if (stamp != seen_stamp_) {
            seen_stamp_ = stamp;
            changed_ = Clock::now();
            return false;
        }
        return Clock::now() - changed_ > (seen_stamp_ == 0 ? kStartAllowance : timeout_);
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kStartAllowance{60};
    const StepCounters &counters_;
    const IsolatedRun &run_;
    Clock::duration timeout_;
    uint64_t seen_stamp_ = 0;
    Clock::time_point changed_ = Clock::now();
};

#endif
