// The standard streams on POSIX: isatty and TIOCGWINSZ; SIGPIPE ignored and a closed standard
// stream held by /dev/null.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/report_output.h"
#include "platform/standard_streams.h"

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

std::size_t StandardErrorColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void ReportWriteErrorsAsErrors() {
    signal(SIGPIPE, SIG_IGN);
    // A closed standard output or error would hand its number to the next file opened (a pipe
    // to a child, the JSON file), and the report would go there. Each is held by /dev/null opened
    // read-only instead, where every write fails as it would have.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int held = open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) {
                dup2(held, fd);
                close(held);
            }
        }
    }
}
