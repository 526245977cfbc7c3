// waitkey_probe [DELAY_MS]: the key wait as a process, for the pseudo-terminal tests.
//
// Writes "ready\n", sleeps DELAY_MS (keys typed now must be discarded), writes "waiting\n" right
// before it calls WaitKey, then "key CODE EXTENDED\n" with what WaitKey returned, and exits 0.
// The markers go to standard output, which the tests make a pipe of their own, apart from the
// terminal.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

namespace {

void Say(const char *text) {
    const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
    (void)written;
}

}  // namespace

int main(int argc, char **argv) {
    const long delay_ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    Say("ready\n");
    if (delay_ms > 0) {
        timespec delay = {delay_ms / 1000, (delay_ms % 1000) * 1000000L};
        while (nanosleep(&delay, &delay) != 0) {
        }
    }
    Say("waiting\n");
    const KeyPress key = WaitKey();
    char result[64];
    std::snprintf(result, sizeof result, "key %d %d\n", static_cast<int>(key.code),
                  static_cast<int>(key.extended));
    Say(result);
    return 0;
}
