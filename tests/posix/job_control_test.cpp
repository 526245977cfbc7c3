// The key wait under a real interactive shell with job control, in a pseudo-terminal: the test
// types on the master side as a user would (Ctrl+Z, `bg`, `fg`, a key), the shell runs the
// program as a job on the slave side. The shell itself reports what the test checks: the
// terminal's modes (`stty -g`) and the job's exit status (`fg; echo $?`).
//
// bash puts back its own modes when a job stops, and after a job it brought back with `fg`
// ends; dash never touches the modes. So under dash the modes seen while the job is stopped and
// after it ends are the ones the program left; under bash the test is the user's experience of
// the issue: after Ctrl+Z and `fg` the shell's line mode is in place, and only a program that
// takes its mode afresh ends on one key.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "own_files.h"

namespace {

constexpr milliseconds kStepTimeout(20000);
// The programs' whole run comes before their key wait.
constexpr milliseconds kRunTimeout(120000);
// How long a wait that must go on is watched before the test takes it as going on.
constexpr milliseconds kSettle(300);

constexpr const char kPrompt[] = "shell> ";

struct ShellKind {
    const char *name;
    std::vector<std::string> argv;
};

void PrintTo(const ShellKind &kind, std::ostream *out) {
    *out << kind.name;
}

const ShellKind kBash = {"bash", {"/bin/bash", "--norc", "--noprofile", "-i"}};
const ShellKind kDash = {"dash", {"/bin/dash", "-i"}};

// What the shell prints for `Echo(label, expression)`: "[label is] value". The command line the
// terminal echoes reads `"[label" "is] ...`, so the marker is only found in the command's output.
std::string Echo(const std::string &label, const std::string &expression) {
    return "echo \"[" + label + "\" \"is] " + expression + "\"";
}

// The process state letter in /proc/PID/stat ('T': stopped), or '?' when it is gone.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
}

class ShellSession {
  public:
    explicit ShellSession(const ShellKind &kind) {
        winsize size = {};
        size.ws_row = 50;
        size.ws_col = 250;  // no line of the test wraps
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            return;
        }
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave_, F_SETFD, FD_CLOEXEC);
        // A plain shell: no start-up files, an empty key-binding file and a history file of the
        // session's own, a prompt the test knows, and a dumb terminal, so that line editing sends
        // no control sequences.
        if (files_.path.empty()) {
            return;
        }
        const std::string inputrc = files_.path + "/inputrc";
        const int made = open(inputrc.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made < 0) {
            return;
        }
        close(made);
        ChildSetup setup;
        setup.argv = {"/usr/bin/env",
                      "-u",
                      "ENV",
                      "-u",
                      "BASH_ENV",
                      "PS1=shell> ",
                      "PS2=",
                      "TERM=dumb",
                      "HISTFILE=" + files_.path + "/history",
                      "INPUTRC=" + inputrc};
        setup.argv.insert(setup.argv.end(), kind.argv.begin(), kind.argv.end());
        setup.controlling_terminal = slave_;
        setup.stdin_fd = slave_;
        setup.stdout_fd = slave_;
        setup.stderr_fd = slave_;
        shell_ = StartChild(setup);
    }
    ~ShellSession() {
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            WaitForChild(shell_, milliseconds(0));
        }
        if (job_ > 0) {  // a job left behind by a failed test
            kill(-job_, SIGKILL);
        }
        if (master_ >= 0) {
            close(master_);
            close(slave_);
        }
    }
    ShellSession(const ShellSession &) = delete;
    ShellSession &operator=(const ShellSession &) = delete;

    bool ok() const { return shell_ > 0; }
    const std::string &transcript() const { return transcript_; }

    bool Type(std::string_view keys) { return WriteAll(master_, keys); }
    bool Command(const std::string &line) { return Type(line + "\r"); }

    // True once the shell's output holds `marker` after what earlier waits took; `before` gets
    // the output in between.
    bool Await(std::string_view marker, milliseconds timeout = kStepTimeout,
               std::string *before = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::size_t at = unseen_.find(marker);
            if (at != std::string::npos) {
                if (before) {
                    *before = unseen_.substr(0, at);
                }
                unseen_.erase(0, at + marker.size());
                return true;
            }
            if (!ReadMore(deadline)) {
                return false;
            }
        }
    }

    bool AwaitPrompt() { return Await(kPrompt); }

    // The value of an Echo(label, ...) line; "(none)" if none came.
    std::string AwaitValue(const std::string &label) {
        std::string value;
        if (!Await("[" + label + " is] ") || !Await("\n", kStepTimeout, &value)) {
            return "(none)";
        }
        while (!value.empty() && value.back() == '\r') {
            value.pop_back();
        }
        return value;
    }

    // Runs Echo(label, expression) and returns its value, then waits for the next prompt.
    std::string Ask(const std::string &label, const std::string &expression) {
        Command(Echo(label, expression));
        const std::string value = AwaitValue(label);
        AwaitPrompt();
        return value;
    }

    // True once a job holds the terminal (its foreground process group is not the shell's) and
    // has taken it out of canonical mode: the program is in its key read. The master side tells
    // the slave's foreground group to anyone.
    bool AwaitJobKeyRead(milliseconds timeout = kStepTimeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const pid_t foreground = tcgetpgrp(master_);
            termios now;
            if (foreground > 0 && foreground != shell_ && tcgetattr(slave_, &now) == 0 &&
                !(now.c_lflag & ICANON)) {
                job_ = foreground;
                return true;
            }
            if (!ReadMore(
                    std::min(deadline, std::chrono::steady_clock::now() + milliseconds(10))) &&
                std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
        }
    }

    // True once the job last seen in its key read is stopped.
    bool AwaitJobStopped() {
        const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
        while (ProcessState(job_) != 'T') {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            ReadMore(std::chrono::steady_clock::now() + milliseconds(10));
        }
        return true;
    }

    // Ends the shell with `exit` and returns how it ended.
    ChildEnd Exit() {
        Command("exit");
        const ChildEnd end = WaitForChild(shell_, kStepTimeout);
        shell_ = -1;
        while (ReadMore(std::chrono::steady_clock::now())) {  // what it wrote last
        }
        return end;
    }

  private:
    // Reads what the shell wrote, waiting until the deadline for something; false if nothing
    // came (or the terminal is gone).
    bool ReadMore(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready = {master_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        unseen_.append(chunk, static_cast<std::size_t>(n));
        transcript_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    TempDir files_;  // the shell's key-binding and history files
    int master_ = -1;
    int slave_ = -1;
    pid_t shell_ = -1;
    pid_t job_ = -1;
    std::string unseen_;
    std::string transcript_;
};

bool Installed(const ShellKind &kind) {
    return access(kind.argv[0].c_str(), X_OK) == 0 && access("/usr/bin/env", X_OK) == 0;
}

struct ProgramUnderShell {
    const char *name;
    const ShellKind *shell;
    const char *program;
};

void PrintTo(const ProgramUnderShell &p, std::ostream *out) {
    *out << p.name;
}

class StopAndForeground : public testing::TestWithParam<ProgramUnderShell> {};

// Ctrl+Z during the key wait stops the program with the terminal as it found it; `fg` brings it
// back into its key read with the modes the shell has by then (changed with stty while it was
// stopped), so one key ends it, with exit code 0 and the shell's modes in place.
TEST_P(StopAndForeground, OneKeyEndsTheWaitAndTheShellKeepsItsModes) {
    const ProgramUnderShell &p = GetParam();
    if (!Installed(*p.shell)) {
        GTEST_SKIP() << p.shell->argv[0] << " is not installed";
    }
    ShellSession shell(*p.shell);
    ASSERT_TRUE(shell.ok());
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    const std::string start_modes = shell.Ask("start modes", "$(stty -g)");

    shell.Command(p.program);
    ASSERT_TRUE(shell.Await("Code sizes:", kRunTimeout)) << shell.transcript();
    ASSERT_TRUE(shell.Await("InStringR")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitJobKeyRead()) << shell.transcript();

    shell.Type("\x1a");
    ASSERT_TRUE(shell.Await("Stopped")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    EXPECT_EQ(shell.Ask("stopped modes", "$(stty -g)"), start_modes);
    shell.Command("stty -ixon");
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    const std::string shell_modes = shell.Ask("shell modes", "$(stty -g)");
    ASSERT_NE(shell_modes, start_modes) << "stty changed nothing";

    shell.Command("fg; " + Echo("fg status", "$?"));
    ASSERT_TRUE(shell.AwaitJobKeyRead()) << "not back in its key read\n" << shell.transcript();
    shell.Type("k");
    EXPECT_EQ(shell.AwaitValue("fg status"), "0") << shell.transcript();
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    EXPECT_EQ(shell.Ask("end modes", "$(stty -g)"), shell_modes);
    const ChildEnd end = shell.Exit();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end) << "\n" << shell.transcript();
    EXPECT_EQ(shell.transcript().find("job control"), std::string::npos) << shell.transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StopAndForeground,
    testing::Values(ProgramUnderShell{"bash_searchbed", &kBash, SEARCHBED_PATH},
                    ProgramUnderShell{"bash_searchbench", &kBash, SEARCHBENCH_PATH},
                    ProgramUnderShell{"dash_searchbed", &kDash, SEARCHBED_PATH},
                    ProgramUnderShell{"dash_searchbench", &kDash, SEARCHBENCH_PATH}),
    [](const testing::TestParamInfo<ProgramUnderShell> &param_info) {
        return std::string(param_info.param.name);
    });

class UnderShell : public testing::TestWithParam<ShellKind> {};

// `bg` after Ctrl+Z continues the wait in the background: it leaves the terminal to the shell,
// and its read stops it until `fg` brings it back into its key read.
TEST_P(UnderShell, ContinuedInTheBackgroundTheWaitLeavesTheTerminalToTheShell) {
    if (!Installed(GetParam())) {
        GTEST_SKIP() << GetParam().argv[0] << " is not installed";
    }
    ShellSession shell(GetParam());
    ASSERT_TRUE(shell.ok());
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    const std::string start_modes = shell.Ask("start modes", "$(stty -g)");

    shell.Command(WAITKEY_PROBE_PATH);
    ASSERT_TRUE(shell.Await("waiting")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitJobKeyRead()) << shell.transcript();
    shell.Type("\x1a");
    ASSERT_TRUE(shell.Await("Stopped")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();

    // bg continues the job before the shell prompts again, so a stop seen now is a new one.
    shell.Command("bg");
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    ASSERT_TRUE(shell.AwaitJobStopped()) << "no stop on the read in the background\n"
                                         << shell.transcript();
    EXPECT_EQ(shell.Ask("background modes", "$(stty -g)"), start_modes);

    shell.Command("fg; " + Echo("fg status", "$?"));
    ASSERT_TRUE(shell.AwaitJobKeyRead()) << "not back in its key read\n" << shell.transcript();
    shell.Type("k");
    EXPECT_TRUE(shell.Await("key 107 0")) << shell.transcript();
    EXPECT_EQ(shell.AwaitValue("fg status"), "0") << shell.transcript();
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    EXPECT_EQ(shell.Ask("end modes", "$(stty -g)"), start_modes);
    const ChildEnd end = shell.Exit();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end) << "\n" << shell.transcript();
}

// A program started with SIGTSTP ignored is not stopped by Ctrl+Z during the wait either: the
// key typed next still ends the wait.
TEST_P(UnderShell, CtrlZIgnoredAtStartStaysIgnored) {
    if (!Installed(GetParam())) {
        GTEST_SKIP() << GetParam().argv[0] << " is not installed";
    }
    ShellSession shell(GetParam());
    ASSERT_TRUE(shell.ok());
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    shell.Command("(trap '' TSTP; exec " WAITKEY_PROBE_PATH ")");
    ASSERT_TRUE(shell.Await("waiting")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitJobKeyRead()) << shell.transcript();
    shell.Type("\x1a");
    std::this_thread::sleep_for(kSettle);
    shell.Type("k");
    EXPECT_TRUE(shell.Await("key 107 0")) << shell.transcript();
    ASSERT_TRUE(shell.AwaitPrompt()) << shell.transcript();
    EXPECT_EQ(shell.Ask("status", "$?"), "0");
    EXPECT_EQ(shell.transcript().find("Stopped"), std::string::npos) << shell.transcript();
    const ChildEnd end = shell.Exit();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end) << "\n" << shell.transcript();
}

INSTANTIATE_TEST_SUITE_P(Shells, UnderShell, testing::Values(kBash, kDash),
                         [](const testing::TestParamInfo<ShellKind> &param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
