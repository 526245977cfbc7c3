// The platform services on Linux and other POSIX systems.
//
// The console is the controlling terminal, /dev/tty, read in non-canonical mode without echo so
// that one key press is one read; standard input is never read. A process without a controlling
// terminal (CI, cron, a pipeline started with no tty) has no console: the key read returns at once.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform.h"

namespace {

// nice values standing in for the two priority classes.
constexpr int kNiceNormal = 0;
constexpr int kNiceHigh = -10;

// How long the rest of an escape sequence may take to arrive after its ESC. Terminals send a
// sequence in one burst; a lone ESC key is followed by nothing.
constexpr int kEscapeSequenceWaitMs = 50;
constexpr unsigned char kEscape = 0x1B;

// The two-code form of the console read: prefix 224 for the cursor block, 0 for F1 to F10.
constexpr int32_t kPrefixCursorBlock = 224;
constexpr int32_t kPrefixFunctionKey = 0;

// A key decoded from an escape sequence: the two codes the console read gives for it.
struct ExtendedKey {
    int32_t prefix;
    int32_t code;
};

constexpr ExtendedKey kNoKey = {-1, -1};

// --- terminal state, restored on every way out of a key read -------------------------------

int g_tty = -1;
termios g_saved_mode;
constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous_actions[sizeof kRestoringSignals / sizeof kRestoringSignals[0]];

// Puts the terminal back as it was and lets the signal do what it would have done: with its
// default action restored, the signal raised here is delivered as soon as the handler returns.
void RestoreTerminalAndResignal(int signal_number) {
    if (g_tty >= 0) {
        tcsetattr(g_tty, TCSANOW, &g_saved_mode);
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void InstallRestoringHandlers() {
    struct sigaction action = {};
    action.sa_handler = RestoreTerminalAndResignal;
    sigemptyset(&action.sa_mask);
    for (int s : kRestoringSignals) {
        sigaddset(&action.sa_mask, s);
    }
    // A signal the process was started with ignored (nohup, a background job of a script) must
    // stay ignored: it ends neither the wait nor the process.
    for (unsigned i = 0; i < sizeof kRestoringSignals / sizeof kRestoringSignals[0]; ++i) {
        sigaction(kRestoringSignals[i], nullptr, &g_previous_actions[i]);
        if (g_previous_actions[i].sa_handler != SIG_IGN) {
            sigaction(kRestoringSignals[i], &action, nullptr);
        }
    }
}

void RemoveRestoringHandlers() {
    for (unsigned i = 0; i < sizeof kRestoringSignals / sizeof kRestoringSignals[0]; ++i) {
        sigaction(kRestoringSignals[i], &g_previous_actions[i], nullptr);
    }
}

// Reads one byte, waiting at most timeout_ms (or forever for -1). Returns -1 on timeout, end of
// input or error.
int ReadTtyByte(int fd, int timeout_ms) {
    for (;;) {
        if (timeout_ms >= 0) {
            pollfd ready = {fd, POLLIN, 0};
            const int n = poll(&ready, 1, timeout_ms);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return -1;
            }
        }
        unsigned char byte;
        const ssize_t n = read(fd, &byte, 1);
        if (n == 1) {
            return byte;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return -1;
    }
}

ExtendedKey CursorKeyFromFinal(int final_byte) {
    switch (final_byte) {
        case 'A': return {kPrefixCursorBlock, 72};  // up
        case 'B': return {kPrefixCursorBlock, 80};  // down
        case 'C': return {kPrefixCursorBlock, 77};  // right
        case 'D': return {kPrefixCursorBlock, 75};  // left
        case 'H': return {kPrefixCursorBlock, 71};  // home
        case 'F': return {kPrefixCursorBlock, 79};  // end
        case 'P': return {kPrefixFunctionKey, 59};  // F1 to F4 as SS3 P, Q, R, S
        case 'Q': return {kPrefixFunctionKey, 60};
        case 'R': return {kPrefixFunctionKey, 61};
        case 'S': return {kPrefixFunctionKey, 62};
        default: return kNoKey;
    }
}

// The keys of "ESC [ number ~" sequences.
ExtendedKey KeyFromTildeNumber(int number) {
    switch (number) {
        case 1:
        case 7: return {kPrefixCursorBlock, 71};  // home
        case 2: return {kPrefixCursorBlock, 82};  // insert
        case 3: return {kPrefixCursorBlock, 83};  // delete
        case 4:
        case 8: return {kPrefixCursorBlock, 79};  // end
        case 5: return {kPrefixCursorBlock, 73};  // page up
        case 6: return {kPrefixCursorBlock, 81};  // page down
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:  // F1 to F5
            return {kPrefixFunctionKey, 59 + (number - 11)};
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:  // F6 to F10
            return {kPrefixFunctionKey, 64 + (number - 17)};
        case 23: return {kPrefixCursorBlock, 133};  // F11
        case 24: return {kPrefixCursorBlock, 134};  // F12
        default: return kNoKey;
    }
}

// Reads the rest of an escape sequence whose ESC has just been read, all of it, so that no byte
// of it is left for the next reader of the terminal. Sequences of unknown keys are consumed too.
ExtendedKey ReadEscapeSequence(int fd) {
    const int introducer = ReadTtyByte(fd, kEscapeSequenceWaitMs);
    if (introducer == 'O') {  // SS3: one final byte
        return CursorKeyFromFinal(ReadTtyByte(fd, kEscapeSequenceWaitMs));
    }
    if (introducer != '[') {  // a lone ESC, or ESC with one more key (Alt): nothing more to read
        return kNoKey;
    }
    // CSI: parameter and intermediate bytes, then one final byte from 0x40 to 0x7E. Only the
    // first parameter names the key; a modifier parameter (";5" for Ctrl) does not change it.
    // The Linux console writes F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
    int first_number = 0;
    bool in_first = true;
    constexpr int kLongestSequence = 16;
    for (int i = 0; i < kLongestSequence; ++i) {
        const int byte = ReadTtyByte(fd, kEscapeSequenceWaitMs);
        if (byte < 0) {
            return kNoKey;
        }
        if (byte == '[' && i == 0) {
            const int letter = ReadTtyByte(fd, kEscapeSequenceWaitMs);
            return letter >= 'A' && letter <= 'E'
                       ? ExtendedKey{kPrefixFunctionKey, 59 + (letter - 'A')}
                       : kNoKey;
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            return byte == '~' ? KeyFromTildeNumber(first_number) : CursorKeyFromFinal(byte);
        }
        if (byte >= '0' && byte <= '9' && in_first) {
            first_number = first_number * 10 + (byte - '0');
        } else {
            in_first = false;
        }
    }
    return kNoKey;
}

// A key that types a character beyond ASCII arrives as a UTF-8 sequence: its lead byte is the
// key's code, and the continuation bytes are read too, so none is left for the next reader.
constexpr int kUtf8LeadMin = 0xC0;

void SkipUtf8Continuation(int fd, int lead) {
    const int continuation_bytes = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    for (int i = 0; i < continuation_bytes; ++i) {
        if (ReadTtyByte(fd, kEscapeSequenceWaitMs) < 0) {
            return;
        }
    }
}

int OpenConsole() {
    return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// The second code of a two-code key, handed out by the next read.
int32_t g_pending_code = -1;

}  // namespace

uint32_t PlatformWriteStdout(const char *bytes, uint32_t count) {
    // A write to a pipe whose reader has gone must report a short count, not end the process.
    static const bool sigpipe_ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sigpipe_ignored;
    uint32_t written = 0;
    while (written < count) {
        const ssize_t n = write(STDOUT_FILENO, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<uint32_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // closed, full or broken: report what went out
        }
    }
    return written;
}

void PlatformDiscardConsoleInput() {
    g_pending_code = -1;
    const int fd = OpenConsole();
    if (fd >= 0) {
        tcflush(fd, TCIFLUSH);
        close(fd);
    }
}

int32_t PlatformReadConsoleKey() {
    if (g_pending_code >= 0) {
        const int32_t code = g_pending_code;
        g_pending_code = -1;
        return code;
    }
    const int fd = OpenConsole();
    if (fd < 0) {
        return -1;
    }
    termios mode;
    if (tcgetattr(fd, &mode) != 0) {
        close(fd);
        return -1;
    }
    g_saved_mode = mode;
    g_tty = fd;
    InstallRestoringHandlers();
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);  // Enter reads as CR (13), as on the console
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &mode);

    int32_t code = ReadTtyByte(fd, -1);
    if (code == kEscape) {
        const ExtendedKey key = ReadEscapeSequence(fd);
        if (key.code >= 0) {
            code = key.prefix;
            g_pending_code = key.code;
        }
    } else if (code >= kUtf8LeadMin) {
        SkipUtf8Continuation(fd, code);
    }

    tcsetattr(fd, TCSANOW, &g_saved_mode);
    RemoveRestoringHandlers();
    g_tty = -1;
    close(fd);
    return code;
}

void PlatformSleep(uint32_t milliseconds) {
    timespec rest = {static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

void PlatformSetPriorityClass(PriorityClass priority) {
    setpriority(PRIO_PROCESS, 0, priority == PriorityClass::High ? kNiceHigh : kNiceNormal);
}

void PlatformExitProcess(uint32_t code) {
    std::exit(static_cast<int>(code));
}
