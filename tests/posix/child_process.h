#ifndef TESTS_POSIX_CHILD_PROCESS_H
#define TESTS_POSIX_CHILD_PROCESS_H

// Starting a program as a child process with chosen standard streams and controlling terminal,
// and bounded waits on it: every wait here ends by a deadline, so no test can hang.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

using std::chrono::milliseconds;

// Stream values for ChildSetup: a scratch file of the test's own (OpenScratchFile: empty to read
// from, and what is written to it is thrown away), or the stream closed (">&-").
inline constexpr int kScratchFile = -1;
inline constexpr int kClosedStream = -2;

struct ChildSetup {
    std::vector<std::string> argv;  // argv[0] is the program's path
    int stdin_fd = kScratchFile;
    int stdout_fd = kScratchFile;
    int stderr_fd = kScratchFile;
    // A terminal (a pseudo-terminal's slave side) to become the child's controlling terminal;
    // -1 leaves the child with none.
    int controlling_terminal = -1;
    // Signals the child starts with ignored, as nohup or a background job starts a program.
    std::vector<int> ignored_signals;
};

// Starts the program in a session of its own (so it never shares the test's terminal), with the
// default action for every signal but the ignored ones and no signal blocked. Standard input and
// the outputs that take a scratch file get two of their own, one to read and one to write, so
// that what the child writes never turns up as its input. Returns its process id, or -1.
pid_t StartChild(const ChildSetup &setup);

struct ChildEnd {
    bool ended = false;  // false: still running at the deadline, and killed
    bool exited = false;
    int exit_code = -1;
    bool signalled = false;
    int signal = 0;
};

// "exit code 0", "killed by signal 2 (Interrupt)", "still running, killed": for messages.
std::string Describe(const ChildEnd &end);

// Waits for the child to end, at most `timeout`; kills it (SIGKILL) if it has not.
ChildEnd WaitForChild(pid_t pid, milliseconds timeout);

// True while the child runs; it is not reaped.
bool StillRunning(pid_t pid);

// Waits until the child has stopped (SIGSTOP, SIGTSTP and the like), at most `timeout`; false if
// it has not, or has ended. It is not reaped.
bool WaitForStop(pid_t pid, milliseconds timeout);

// Reads from fd into `buffer` until the buffer holds `marker` (true), or the end of input or the
// deadline comes first (false). The buffer keeps what was read across calls.
bool ReadUntil(int fd, std::string_view marker, milliseconds timeout, std::string *buffer);

// Reads from fd into `buffer` until the end of input (true) or the deadline (false).
bool ReadToEnd(int fd, milliseconds timeout, std::string *buffer);

// Reads until at least `count` bytes arrived, the end of input or the deadline.
std::string ReadAtLeast(int fd, std::size_t count, milliseconds timeout);

// Writes all bytes; false if that failed.
bool WriteAll(int fd, std::string_view bytes);

// A pipe whose two ends close when it goes; both ends close on exec.
struct Pipe {
    Pipe();
    ~Pipe();
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    void CloseRead();
    void CloseWrite();
    int read_end = -1;
    int write_end = -1;
};

#endif
