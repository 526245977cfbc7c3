// The key wait in a pseudo-terminal: the test plays the terminal's user on the master side, the
// probe (or a program) has the slave side as its controlling terminal. The test keeps the slave
// open itself, so it can read the terminal's settings and whatever input is left unread after
// the child has gone.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "child_process.h"
#include "key_decoder.h"

namespace {

constexpr milliseconds kMarkerTimeout(10000);
constexpr milliseconds kEndTimeout(10000);
// How long a wait that must go on is watched before the test takes it as going on: a process
// that took a key or a signal it should not have has ended by then.
constexpr milliseconds kSettle(300);

struct StartOptions {
    bool controlling = true;   // false: the child has no controlling terminal
    bool stdin_empty = false;  // standard input from an empty file instead of the terminal
    std::vector<int> ignored_signals = {};
};

class Terminal {
  public:
    Terminal() {
        ok_ = openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0;
        if (ok_) {
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(slave_, F_SETFD, FD_CLOEXEC);
            ok_ = tcgetattr(slave_, &initial_) == 0;
        }
    }
    ~Terminal() {
        if (pid_ > 0) {
            WaitForChild(pid_, milliseconds(0));
        }
        if (ok_) {
            close(master_);
            close(slave_);
        }
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool ok() const { return ok_; }
    pid_t pid() const { return pid_; }

    // Starts the program with this terminal as its controlling terminal and standard input,
    // unless the options say otherwise, and standard output and error on a pipe.
    bool Start(std::vector<std::string> argv, const StartOptions &options) {
        ChildSetup setup;
        setup.argv = std::move(argv);
        setup.controlling_terminal = options.controlling ? slave_ : -1;
        setup.stdin_fd = options.controlling && !options.stdin_empty ? slave_ : kScratchFile;
        setup.ignored_signals = options.ignored_signals;
        setup.stdout_fd = output_.write_end;
        setup.stderr_fd = output_.write_end;
        pid_ = StartChild(setup);
        output_.CloseWrite();
        return pid_ > 0;
    }

    bool StartProbe(int delay_ms = 0, const StartOptions &options = {}) {
        return Start({WAITKEY_PROBE_PATH, std::to_string(delay_ms)}, options);
    }

    // True once the child's output holds `marker`.
    bool Await(const char *marker) {
        return ReadUntil(output_.read_end, marker, kMarkerTimeout, &said_);
    }

    // Everything the child wrote, up to its end.
    std::string Said() {
        ReadToEnd(output_.read_end, kEndTimeout, &said_);
        return said_;
    }

    bool Type(std::string_view keys) { return WriteAll(master_, keys); }

    ChildEnd End() {
        const ChildEnd end = WaitForChild(pid_, kEndTimeout);
        pid_ = -1;
        return end;
    }

    const termios &initial() const { return initial_; }

    // Sets the terminal's modes from outside, as a shell sets its own while a job is stopped.
    bool SetModes(const termios &modes) { return tcsetattr(slave_, TCSANOW, &modes) == 0; }

    // The terminal's settings as the test found them: canonical mode, echo and the rest.
    void ExpectRestored() { ExpectModes(initial_); }

    void ExpectModes(const termios &expected) {
        termios now;
        ASSERT_EQ(tcgetattr(slave_, &now), 0);
        EXPECT_TRUE(now.c_lflag & ICANON);
        EXPECT_TRUE(now.c_lflag & ECHO);
        EXPECT_EQ(now.c_lflag, expected.c_lflag);
        EXPECT_EQ(now.c_iflag, expected.c_iflag);
        EXPECT_EQ(now.c_oflag, expected.c_oflag);
        EXPECT_EQ(now.c_cc[VMIN], expected.c_cc[VMIN]);
        EXPECT_EQ(now.c_cc[VTIME], expected.c_cc[VTIME]);
    }

    // The input typed and not read by anyone; the terminal is left in canonical mode again.
    std::string Unread() {
        termios now;
        tcgetattr(slave_, &now);
        termios raw = now;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &raw);
        std::string left;
        char chunk[64];
        for (ssize_t n; (n = read(slave_, chunk, sizeof chunk)) > 0;) {
            left.append(chunk, static_cast<std::size_t>(n));
        }
        tcsetattr(slave_, TCSANOW, &now);
        return left;
    }

    // True once the probe has said it is about to wait and its key read has begun.
    bool AwaitKeyWait() { return Await("waiting\n") && AwaitKeyRead(kMarkerTimeout); }

    // True once the child has taken the terminal out of canonical mode: it is in the key read,
    // and the input typed before has been discarded (the discard comes first). Keys and
    // signals go in only then, so that no test depends on how fast the child gets there.
    bool AwaitKeyRead(milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            termios now;
            if (tcgetattr(slave_, &now) == 0 && !(now.c_lflag & ICANON)) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline || !StillRunning(pid_)) {
                return false;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

  private:
    bool ok_ = false;
    int master_ = -1;
    int slave_ = -1;
    termios initial_ = {};
    Pipe output_;
    std::string said_;
    pid_t pid_ = -1;
};

// "key CODE 0" for a key that types the character code_point beyond ASCII.
std::string CharacterResult(uint32_t code_point) {
    return "key " + std::to_string(kUnicodeKeyBase + static_cast<int32_t>(code_point)) + " 0";
}

TEST(WaitKeyInTerminal, OneKeyEndsTheWaitAndNoByteOfItIsLeft) {
    using namespace std::literals;
    const struct {
        const char *name;
        std::string_view typed;
        std::string result;  // "key CODE EXTENDED"
    } cases[] = {
        {"letter", "k", "key 107 0"},
        {"up", "\x1b[A", "key 72 1"},
        {"down", "\x1b[B", "key 80 1"},
        {"right", "\x1b[C", "key 77 1"},
        {"left", "\x1b[D", "key 75 1"},
        {"up, application mode", "\x1bOA", "key 72 1"},
        {"home", "\x1b[H", "key 71 1"},
        {"end", "\x1b[F", "key 79 1"},
        {"home, VT form", "\x1b[1~", "key 71 1"},
        {"delete", "\x1b[3~", "key 83 1"},
        {"page down", "\x1b[6~", "key 81 1"},
        {"F1", "\x1bOP", "key 59 1"},
        {"F5", "\x1b[15~", "key 63 1"},
        {"F1, Linux console", "\x1b[[A", "key 59 1"},
        {"Ctrl+up", "\x1b[1;5A", "key 72 1"},
        {"lone escape", "\x1b", "key 27 0"},
        {"F12", "\x1b[24~", "key 134 1"},
        {"Alt+k", "\x1bk", "key 107 0"},
        {"Alt+up as ESC and the up sequence", "\x1b\x1b[A", "key 72 1"},
        {"Ctrl+Space", "\0"sv, "key 3 1"},
        {"a grave, two bytes, code point 224", "\xc3\xa0", CharacterResult(0xE0)},
        {"U+0920, three bytes led by 0xE0", "\xe0\xa4\xa0", CharacterResult(0x920)},
        {"euro sign, three bytes", "\xe2\x82\xac", CharacterResult(0x20AC)},
        {"U+1F600, four bytes", "\xf0\x9f\x98\x80", CharacterResult(0x1F600)},
        {"Alt+U+0920", "\x1b\xe0\xa4\xa0", CharacterResult(0x920)},
        {"a byte that cannot start a character", "\xff", CharacterResult(0xFFFD)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal;
        ASSERT_TRUE(terminal.ok());
        ASSERT_TRUE(terminal.StartProbe());
        ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
        ASSERT_TRUE(terminal.Type(c.typed));
        const ChildEnd end = terminal.End();
        EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
        EXPECT_EQ(terminal.Said(), std::string("ready\nwaiting\n") + c.result + "\n");
        terminal.ExpectRestored();
        EXPECT_EQ(terminal.Unread(), "");
    }
}

// Stopped where no handler runs (SIGSTOP) while the terminal's modes are changed, as a shell
// puts back its own, the wait takes the modes afresh when it continues: one key ends it, and the
// terminal is left as the shell had set it, not as it was before the stop.
TEST(WaitKeyInTerminal, ContinuedAfterAStopTheWaitTakesTheModesAfresh) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.StartProbe());
    ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
    ASSERT_EQ(kill(terminal.pid(), SIGSTOP), 0);
    ASSERT_TRUE(WaitForStop(terminal.pid(), kMarkerTimeout));
    termios shell_modes = terminal.initial();
    shell_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    shell_modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    ASSERT_TRUE(terminal.SetModes(shell_modes));
    ASSERT_EQ(kill(terminal.pid(), SIGCONT), 0);
    ASSERT_TRUE(terminal.AwaitKeyRead(kMarkerTimeout)) << "no key read after the continue";
    ASSERT_TRUE(terminal.Type("k"));
    const ChildEnd end = terminal.End();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(terminal.Said(), "ready\nwaiting\nkey 107 0\n");
    terminal.ExpectModes(shell_modes);
    EXPECT_EQ(terminal.Unread(), "");
}

// The probe leads a session of its own, so no shell could continue it: the system discards the
// stop that Ctrl+Z asks for. The wait then goes on in its key-read mode at once.
TEST(WaitKeyInTerminal, CtrlZThatCannotStopTheProcessLeavesTheWaitGoing) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.StartProbe());
    ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
    ASSERT_TRUE(terminal.Type("\x1a"));
    // A key already there when the signal comes is read first; the key must come after it.
    std::this_thread::sleep_for(kSettle);
    ASSERT_TRUE(terminal.Type("k"));
    const ChildEnd end = terminal.End();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(terminal.Said(), "ready\nwaiting\nkey 107 0\n");
    terminal.ExpectRestored();
    EXPECT_EQ(terminal.Unread(), "");
}

// Keys typed while the program ran, a whole line and part of one, do not end the wait.
TEST(WaitKeyInTerminal, KeysTypedBeforeTheWaitAreDiscarded) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.StartProbe(600));
    ASSERT_TRUE(terminal.Await("ready\n"));
    ASSERT_TRUE(terminal.Type("ab\rcd\x1b[A"));
    ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
    std::this_thread::sleep_for(kSettle);
    EXPECT_TRUE(StillRunning(terminal.pid())) << "the wait ended on a key typed before it";
    ASSERT_TRUE(terminal.Type("k"));
    const ChildEnd end = terminal.End();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(terminal.Said(), "ready\nwaiting\nkey 107 0\n");
    terminal.ExpectRestored();
    EXPECT_EQ(terminal.Unread(), "");
}

// A signal that ends the process during the wait still gives the terminal back as it was.
TEST(WaitKeyInTerminal, TerminalIsRestoredWhenASignalEndsTheWait) {
    const struct {
        const char *name;
        const char *typed;  // or nullptr: the signal is sent
        int signal;
    } cases[] = {
        {"Ctrl+C", "\x03", SIGINT}, {"SIGTERM", nullptr, SIGTERM}, {"SIGHUP", nullptr, SIGHUP}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal;
        ASSERT_TRUE(terminal.ok());
        ASSERT_TRUE(terminal.StartProbe());
        ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
        if (c.typed) {
            ASSERT_TRUE(terminal.Type(c.typed));
        } else {
            ASSERT_EQ(kill(terminal.pid(), c.signal), 0);
        }
        const ChildEnd end = terminal.End();
        EXPECT_TRUE(end.signalled && end.signal == c.signal) << Describe(end);
        EXPECT_EQ(terminal.Said(), "ready\nwaiting\n");
        terminal.ExpectRestored();
    }
}

// A signal the process was started with ignored (nohup, a background job of a script) stays
// ignored during the wait: it neither ends the wait nor the process.
TEST(WaitKeyInTerminal, SignalsIgnoredAtStartStayIgnored) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.StartProbe(0, {.ignored_signals = {SIGHUP, SIGINT, SIGQUIT}}));
    ASSERT_TRUE(terminal.AwaitKeyWait()) << terminal.Said();
    ASSERT_EQ(kill(terminal.pid(), SIGHUP), 0);
    ASSERT_EQ(kill(terminal.pid(), SIGINT), 0);
    ASSERT_EQ(kill(terminal.pid(), SIGQUIT), 0);
    std::this_thread::sleep_for(kSettle);
    EXPECT_TRUE(StillRunning(terminal.pid())) << "an ignored signal ended the process";
    ASSERT_TRUE(terminal.Type("k"));
    const ChildEnd end = terminal.End();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(terminal.Said(), "ready\nwaiting\nkey 107 0\n");
    terminal.ExpectRestored();
}

TEST(WaitKeyInTerminal, ReturnsAtOnceWithoutAControllingTerminal) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(terminal.Start({WAITKEY_PROBE_PATH}, {.controlling = false}));
    const ChildEnd end = terminal.End();
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(terminal.Said(), "ready\nwaiting\nkey -1 0\n");
}

// The programs wait for a key from their terminal even with standard input from an empty file:
// the key is read from the terminal, not from standard input.
TEST(WaitKeyInTerminal, ProgramsWaitOnTheTerminalWithStdinRedirected) {
    for (const char *program : {SEARCHBED_PATH, SEARCHBENCH_PATH}) {
        SCOPED_TRACE(program);
        Terminal terminal;
        ASSERT_TRUE(terminal.ok());
        ASSERT_TRUE(terminal.Start({program}, {.stdin_empty = true}));
        // The whole run comes first; the terminal leaves canonical mode when the key read starts.
        ASSERT_TRUE(terminal.AwaitKeyRead(milliseconds(120000)))
            << "the program never read a key from its terminal";
        std::this_thread::sleep_for(kSettle);
        EXPECT_TRUE(StillRunning(terminal.pid())) << "the wait ended without a key";
        ASSERT_TRUE(terminal.Type("q"));
        const ChildEnd end = terminal.End();
        EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
        terminal.ExpectRestored();
        EXPECT_EQ(terminal.Unread(), "");
    }
}

}  // namespace
