#ifndef TESTS_SUPPORT_STDOUT_CAPTURE_H
#define TESTS_SUPPORT_STDOUT_CAPTURE_H

// Collects the bytes the process writes to its standard output (descriptor 1, and on Windows the
// standard output handle, which follows it) while a piece of code runs, through a temporary file.
// Nothing of the test framework's own output may be asserted while a capture is open: a failure
// message written meanwhile would land in the capture.

#include <functional>
#include <string>

class StdoutCapture {
  public:
    // Flushes stdio and points standard output at a new temporary file; throws
    // std::runtime_error if the file cannot be made.
    StdoutCapture();
    // Restores standard output if Finish was not called.
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Restores standard output and returns everything written to it since construction.
    std::string Finish();

  private:
    int file_ = -1;   // the temporary file
    int saved_ = -1;  // the standard output it replaced
};

// Runs body with standard output captured and returns what it wrote.
inline std::string CaptureStdout(const std::function<void()> &body) {
    StdoutCapture capture;
    body();
    return capture.Finish();
}

#endif
