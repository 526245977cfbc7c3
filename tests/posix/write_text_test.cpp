// WriteText on real standard outputs, in a child process whose standard output the test chooses.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "child_process.h"
#include "console.h"
#include "own_files.h"

namespace {

constexpr milliseconds kChildTimeout(10000);

// Runs `body` in a forked child with standard output on `stdout_fd` (or closed, for
// kClosedStream) and SIGPIPE at its default action, and hands back the three counts the body
// stores, through a pipe.
ChildEnd RunWithStdout(int stdout_fd, const std::function<void(uint32_t *)> &body,
                       uint32_t (&counts)[3]) {
    Pipe results;
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        if (stdout_fd == kClosedStream) {
            close(STDOUT_FILENO);
        } else {
            dup2(stdout_fd, STDOUT_FILENO);
        }
        uint32_t stored[3] = {};
        body(stored);
        _exit(WriteAll(results.write_end,
                       std::string_view(reinterpret_cast<const char *>(stored), sizeof stored))
                  ? 0
                  : 3);
    }
    results.CloseWrite();
    const std::string got =
        ReadAtLeast(results.read_end, sizeof counts, kChildTimeout).substr(0, sizeof counts);
    std::memcpy(counts, got.data(), got.size());
    return WaitForChild(pid, kChildTimeout);
}

TEST(WriteText, WritesCrLfAndTabUnchangedAndAnEmptyTextAsNothing) {
    TempFile out;
    ASSERT_GE(out.fd, 0);
    uint32_t counts[3] = {99, 99, 99};
    const ChildEnd end = RunWithStdout(
        out.fd,
        [](uint32_t *stored) {
            stored[0] = WriteText("a\rb\nc\td\r\n\n"_text);
            stored[1] = WriteText(""_text);
            stored[2] = WriteText("]"_text);
        },
        counts);
    ASSERT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(out.Contents(), "a\rb\nc\td\r\n\n]");
    EXPECT_EQ(counts[0], 10u);
    EXPECT_EQ(counts[1], 0u);
    EXPECT_EQ(counts[2], 1u);
}

// A write that cannot go anywhere reports 0 bytes and the process goes on; a pipe with no
// reader must not kill it with SIGPIPE.
void ExpectNothingWrittenAndGoesOn(int stdout_fd) {
    uint32_t counts[3] = {99, 99, 99};
    const ChildEnd end = RunWithStdout(
        stdout_fd,
        [](uint32_t *stored) {
            stored[0] = WriteText("Test correctness:"_text);
            stored[1] = WriteText("\r\n"_text);
        },
        counts);
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(counts[1], 0u);
}

TEST(WriteText, ReportsZeroAndGoesOnWhenNothingCanBeWritten) {
    Pipe broken;
    broken.CloseRead();
    const struct {
        const char *name;
        int fd;
    } cases[] = {{"pipe without reader", broken.write_end},
                 {"closed standard output", kClosedStream}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNothingWrittenAndGoesOn(c.fd);
    }
}

TEST(WriteText, ReportsZeroAndGoesOnOnADeviceThatIsAlwaysFull) {
    const FullDevice full;
    if (full.fd < 0) {
        GTEST_SKIP() << full.why_not;
    }
    ExpectNothingWrittenAndGoesOn(full.fd);
}

}  // namespace
