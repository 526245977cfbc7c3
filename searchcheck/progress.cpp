#include "progress.h"

#include <unistd.h>

#include <cstdio>

Progress::Progress() : enabled_(isatty(STDERR_FILENO) == 1) {}

void Progress::Show(const std::string &what, std::size_t done, std::size_t total) {
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    shown_ = true;
    std::fprintf(stderr, "\r\033[Ksearchcheck: %.60s %zu/%zu", what.c_str(), done, total);
    std::fflush(stderr);
}

void Progress::Clear() {
    if (enabled_ && shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }
}
