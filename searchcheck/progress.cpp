#include "progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/standard_streams.h"

Progress::Progress() : enabled_(StandardErrorIsTerminal()) {}

void Progress::Show(const std::string &what, std::size_t done, std::size_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (!enabled_) {
        if (now - (shown_ ? last_ : began_) >= std::chrono::seconds(kLogEverySeconds)) {
            last_ = now;
            shown_ = true;
            // Whole seconds: no floating point in the checker while workers are made.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - began_);
            std::fprintf(stderr, "searchcheck: %.60s %zu/%zu, %lld s\n", what.c_str(), done, total,
                         static_cast<long long>(seconds.count()));
            std::fflush(stderr);
        }
        return;
    }
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    shown_ = true;
    char line[256];
    std::snprintf(line, sizeof line, "searchcheck: %.60s %zu/%zu", what.c_str(), done, total);
    // Cut to the terminal's width less one column: a line that wraps is not rewritten in place
    // by "\r", and each repaint would leave a stale row behind.
    std::string shown = line;
    if (const std::size_t columns = StandardErrorColumns(); columns > 1) {
        shown.resize(std::min(shown.size(), columns - 1));
    }
    std::fprintf(stderr, "\r\033[K%s", shown.c_str());
    std::fflush(stderr);
}

void Progress::Clear() {
    if (enabled_ && shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }
}
