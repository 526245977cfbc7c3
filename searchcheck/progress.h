#ifndef SEARCHCHECK_PROGRESS_H
#define SEARCHCHECK_PROGRESS_H

// The progress line on standard error, shown only when standard error is a terminal; rewritten
// in place at most ten times a second and cleared before results are printed.

#include <chrono>
#include <cstddef>
#include <string>

class Progress {
  public:
    Progress();
    void Show(const std::string &what, std::size_t done, std::size_t total);
    void Clear();

  private:
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

#endif
