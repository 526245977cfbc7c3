#ifndef SEARCHCHECK_PROGRESS_H
#define SEARCHCHECK_PROGRESS_H

// The progress line on standard error. On a terminal it is rewritten in place at most ten times a
// second and cleared before results are printed; elsewhere (a log, a pipe) a line of its own is
// written every kLogEverySeconds, so that a long run shows that it is going and where.

#include <chrono>
#include <cstddef>
#include <string>

inline constexpr int kLogEverySeconds = 5;

class Progress {
  public:
    Progress();
    void Show(const std::string &what, std::size_t done, std::size_t total);
    void Clear();

  private:
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

#endif
