#include "key_read_mode_posix.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>

namespace {

// The state below is shared with the signal handlers. The main flow touches it only with the
// handled signals blocked, and every handler blocks all of them, so no two users overlap.
int g_tty = -1;
// True while the terminal is in the mode this read set, and owes the restore of g_found_mode.
bool g_mode_taken = false;
termios g_found_mode;
// The key-read mode as the terminal reports it back, to tell whether someone changed it.
termios g_key_mode;

bool SameModes(const termios &a, const termios &b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag) {
        return false;
    }
    for (unsigned i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i]) {
            return false;
        }
    }
    return true;
}

void RestoreFoundMode() {
    if (g_mode_taken) {
        tcsetattr(g_tty, TCSANOW, &g_found_mode);
        g_mode_taken = false;
    }
}

// Takes the key-read mode from the terminal's present modes, unless the process is in the
// background (a shell's job after `bg`): the terminal then belongs to the foreground job, and
// the read itself will stop the process until it is brought to the foreground. If the terminal
// is still in the mode this read set, nothing is done, so the modes found first are kept.
void TakeKeyModeIfForeground() {
    if (g_tty < 0 || tcgetpgrp(g_tty) != getpgrp()) {
        return;
    }
    termios now;
    if (tcgetattr(g_tty, &now) != 0 || (g_mode_taken && SameModes(now, g_key_mode))) {
        return;
    }
    g_found_mode = now;
    termios key_mode = now;
    key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    if (tcsetattr(g_tty, TCSANOW, &key_mode) == 0) {
        g_mode_taken = true;
        if (tcgetattr(g_tty, &g_key_mode) != 0) {
            g_key_mode = key_mode;
        }
    }
}

void SetDisposition(int signal_number, void (*handler)(int));

// Puts the terminal back as it was and lets the signal do what it would have done: with its
// default action restored, the signal raised here is delivered as soon as the handler returns.
void RestoreAndResignal(int signal_number) {
    RestoreFoundMode();
    SetDisposition(signal_number, SIG_DFL);
    raise(signal_number);
}

void StopWithTerminalRestored(int signal_number);

// Continued, after a stop by SIGSTOP or one that began outside this handling, or in the
// foreground after a stop in the background: the shell may have set the terminal's modes.
void TakeKeyModeAfterContinue(int) {
    const int saved_errno = errno;
    TakeKeyModeIfForeground();
    errno = saved_errno;
}

struct HandledSignal {
    int number;
    void (*handler)(int);
    bool honour_ignored;  // left alone when the process was started with it ignored
};

// Ignoring SIGCONT does not keep a process from going on, so catching it changes nothing of
// what the process does; it is caught even then.
constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, RestoreAndResignal, true},        {SIGTERM, RestoreAndResignal, true},
    {SIGHUP, RestoreAndResignal, true},        {SIGQUIT, RestoreAndResignal, true},
    {SIGTSTP, StopWithTerminalRestored, true}, {SIGCONT, TakeKeyModeAfterContinue, false},
};
constexpr unsigned kHandledCount = std::size(kHandledSignals);
struct sigaction g_previous_actions[kHandledCount];
bool g_installed[kHandledCount];

// The handled signals, and SIGTTOU: blocked, it lets the terminal be restored even when the
// process is no longer in the foreground, instead of stopping the process with the terminal
// still in the key-read mode.
sigset_t BlockedWhileHandling() {
    sigset_t set;
    sigemptyset(&set);
    for (const HandledSignal &s : kHandledSignals) {
        sigaddset(&set, s.number);
    }
    sigaddset(&set, SIGTTOU);
    return set;
}

void SetDisposition(int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = BlockedWhileHandling();
    sigaction(signal_number, &action, nullptr);
}

// The terminal goes back as found, then the process stops as Ctrl+Z asks. Once it goes on, the
// handler is set again and the key-read mode taken afresh. An orphaned process group (no shell
// left to continue it) cannot be stopped by SIGTSTP: the system discards the signal, and the
// read goes on at once.
void StopWithTerminalRestored(int signal_number) {
    const int saved_errno = errno;
    RestoreFoundMode();
    SetDisposition(signal_number, SIG_DFL);
    raise(signal_number);  // pending: the signal is blocked while its handler runs
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // the process stops here, until SIGCONT
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    SetDisposition(signal_number, StopWithTerminalRestored);
    TakeKeyModeIfForeground();
    errno = saved_errno;
}

}  // namespace

bool BeginKeyReadMode(int fd) {
    termios probe;
    if (tcgetattr(fd, &probe) != 0) {
        return false;
    }
    const sigset_t blocked = BlockedWhileHandling();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &blocked, &before);
    g_tty = fd;
    g_mode_taken = false;
    for (unsigned i = 0; i < kHandledCount; ++i) {
        sigaction(kHandledSignals[i].number, nullptr, &g_previous_actions[i]);
        g_installed[i] =
            !(kHandledSignals[i].honour_ignored && g_previous_actions[i].sa_handler == SIG_IGN);
        if (g_installed[i]) {
            SetDisposition(kHandledSignals[i].number, kHandledSignals[i].handler);
        }
    }
    TakeKeyModeIfForeground();
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return true;
}

void EndKeyReadMode() {
    const sigset_t blocked = BlockedWhileHandling();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &blocked, &before);
    RestoreFoundMode();
    for (unsigned i = 0; i < kHandledCount; ++i) {
        if (g_installed[i]) {
            sigaction(kHandledSignals[i].number, &g_previous_actions[i], nullptr);
            g_installed[i] = false;
        }
    }
    g_tty = -1;
    // A signal that came during the restore is delivered now, with the dispositions from before.
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
