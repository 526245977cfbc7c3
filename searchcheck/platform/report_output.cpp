/*
 * Repeats write until the whole text is out; a failure is put into words for standard output and
 * dropped for standard error.
 */
#include "platform/report_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WriteWhole(int fd, const std::string &text, int *error) {
    const char *at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t put = write(fd, at, left);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns 0 sets no errno, so EIO stands in; retrying it could loop forever.
        if (put <= 0) {
            *error = put < 0 ? errno : EIO;
            return false;
        }
        // If 4 of 10 bytes went out, the next write starts at the fifth with 6 left.
        at += put;
        left -= static_cast<std::size_t>(put);
    }
    return true;
}

bool WriteStandardOutput(const std::string &text, std::string *error) {
    int why = 0;
    if (WriteWhole(STDOUT_FILENO, text, &why)) {
        return true;
    }
    *error = std::string("the report could not be written to standard output (") +
             std::strerror(why) + ")";
    return false;
}

void SayOnStandardError(const std::string &line) {
    int ignored = 0;
    WriteWhole(STDERR_FILENO, "searchcheck: " + line + "\n", &ignored);
}
