#include "child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "own_files.h"

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads what is there within the deadline; false at the end of input, an error or the deadline.
bool ReadSome(int fd, Clock::time_point deadline, std::string *buffer) {
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        const int n = poll(&ready, 1, RemainingMs(deadline));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer->append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

// In the child, between fork and exec: only async-signal-safe calls. `scratch_in` and
// `scratch_out` are the scratch files for the streams that take one.
[[noreturn]] void BecomeChild(const ChildSetup &setup, char *const *argv, int scratch_in,
                              int scratch_out) {
    setsid();
    if (setup.controlling_terminal >= 0) {
        ioctl(setup.controlling_terminal, TIOCSCTTY, 0);
    }
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) {
        sigaction(s, &default_action, nullptr);
    }
    struct sigaction ignore_action = {};
    ignore_action.sa_handler = SIG_IGN;
    for (int s : setup.ignored_signals) {
        sigaction(s, &ignore_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    const int wanted[3] = {setup.stdin_fd, setup.stdout_fd, setup.stderr_fd};
    for (int stream = 0; stream < 3; ++stream) {
        if (wanted[stream] != kClosedStream) {
            const int scratch = stream == 0 ? scratch_in : scratch_out;
            dup2(wanted[stream] == kScratchFile ? scratch : wanted[stream], stream);
        }
    }
    // Closed last, so that no descriptor opened above takes the closed stream's number.
    for (int stream = 0; stream < 3; ++stream) {
        if (wanted[stream] == kClosedStream) {
            close(stream);
        }
    }
    execv(argv[0], argv);
    _exit(127);
}

}  // namespace

pid_t StartChild(const ChildSetup &setup) {
    std::vector<char *> argv;
    for (const std::string &arg : setup.argv) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const bool scratch_input = setup.stdin_fd == kScratchFile;
    const bool scratch_output = setup.stdout_fd == kScratchFile || setup.stderr_fd == kScratchFile;
    const int scratch_in = scratch_input ? OpenScratchFile() : -1;
    const int scratch_out = scratch_output ? OpenScratchFile() : -1;
    pid_t pid = -1;
    if ((!scratch_input || scratch_in >= 0) && (!scratch_output || scratch_out >= 0)) {
        pid = fork();
        if (pid == 0) {
            BecomeChild(setup, argv.data(), scratch_in, scratch_out);
        }
    }
    for (const int scratch : {scratch_in, scratch_out}) {
        if (scratch >= 0) {
            close(scratch);
        }
    }
    return pid;
}

std::string Describe(const ChildEnd &end) {
    if (!end.ended) {
        return "still running at the deadline, killed";
    }
    if (end.exited) {
        return "exit code " + std::to_string(end.exit_code);
    }
    return "killed by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")";
}

ChildEnd WaitForChild(pid_t pid, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    ChildEnd end;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            end.ended = true;
            break;
        }
        if (done < 0 && errno != EINTR) {
            return end;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return end;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    end.exited = WIFEXITED(status);
    end.exit_code = end.exited ? WEXITSTATUS(status) : -1;
    end.signalled = WIFSIGNALED(status);
    end.signal = end.signalled ? WTERMSIG(status) : 0;
    return end;
}

bool StillRunning(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

bool WaitForStop(pid_t pid, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        siginfo_t info = {};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) != 0) {
            return false;
        }
        if (info.si_pid == pid) {
            return info.si_code == CLD_STOPPED;
        }
        if (!StillRunning(pid) || Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
}

bool ReadUntil(int fd, std::string_view marker, milliseconds timeout, std::string *buffer) {
    const auto deadline = Clock::now() + timeout;
    while (buffer->find(marker) == std::string::npos) {
        if (!ReadSome(fd, deadline, buffer)) {
            return false;
        }
    }
    return true;
}

bool ReadToEnd(int fd, milliseconds timeout, std::string *buffer) {
    const auto deadline = Clock::now() + timeout;
    while (ReadSome(fd, deadline, buffer)) {
    }
    return Clock::now() < deadline;
}

std::string ReadAtLeast(int fd, std::size_t count, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string buffer;
    while (buffer.size() < count && ReadSome(fd, deadline, &buffer)) {
    }
    return buffer;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Pipe::Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
        read_end = ends[0];
        write_end = ends[1];
    }
}

Pipe::~Pipe() {
    CloseRead();
    CloseWrite();
}

void Pipe::CloseRead() {
    if (read_end >= 0) {
        close(read_end);
        read_end = -1;
    }
}

void Pipe::CloseWrite() {
    if (write_end >= 0) {
        close(write_end);
        write_end = -1;
    }
}
