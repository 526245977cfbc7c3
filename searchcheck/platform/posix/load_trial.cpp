// LoadInChildFirst with fork: the child's standard output is an unlinked temporary file the
// checker keeps open, so what it wrote is seen by the file's size however much it was; the
// child's verdict comes back over a pipe, and a child that sends none has ended or crashed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/load_trial.h"
#include "platform/load_trial_verdict.h"
#include "platform/loaded_symbol.h"

namespace {

[[noreturn]] void TryInChild(const std::string &library, const std::string &symbol, int result,
                             int output) {
    dup2(output, STDOUT_FILENO);
    // What the library's initialisation says on standard error is left out of the refusal's one
    // line (the checker's own load shows it, if the trial passes).
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }
    // A fault kills the child as it would kill a plain program, whatever handlers the checker
    // was built with (a sanitizer's), so that the checker sees the signal.
    for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        signal(fault, SIG_DFL);
    }
    const LoadedSymbol loaded = LoadSymbol(library, symbol);
    std::fflush(stdout);
    const std::string verdict = TrialVerdict(loaded);
    if (write(result, verdict.data(), verdict.size()) < 0) {
        _exit(1);
    }
    _exit(0);
}

// What the child sends until it ends; *timed_out when it neither sends nor ends in time.
std::string ReadAll(int fd, bool *timed_out) {
    std::string text;
    char chunk[512];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, kLoadTrialTimeoutMilliseconds);
        if (ready == 0) {
            *timed_out = true;
            return text;
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        const ssize_t got = ready < 0 ? -1 : read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string LoadInChildFirst(const std::string &library, const std::string &symbol) {
    FILE *output = std::tmpfile();
    int fds[2];
    if (output == nullptr || pipe(fds) != 0) {
        return std::string("cannot load ") + library + " in a child process (" +
               std::strerror(errno) + ")";
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        return std::string("cannot fork to load ") + library + " (" + std::strerror(errno) + ")";
    }
    if (pid == 0) {
        close(fds[0]);
        TryInChild(library, symbol, fds[1], fileno(output));
    }
    close(fds[1]);
    TrialEnd end;
    end.verdict = ReadAll(fds[0], &end.timed_out);
    close(fds[0]);
    if (end.timed_out) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    struct stat written {};
    if (fstat(fileno(output), &written) == 0) {
        end.written = static_cast<std::size_t>(written.st_size);
    }
    std::fclose(output);
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return TrialRefusal(library, end);
}
