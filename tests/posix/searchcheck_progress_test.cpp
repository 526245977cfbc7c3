// searchcheck's progress line on a terminal of a given width: standard error on the slave side of
// a pseudo-terminal made here, whose size the test sets, standard output to a file. Each repaint
// is "\r\033[K" and the line; a line as wide as the terminal or wider wraps, and "\r" then goes
// back to the start of its last row only, leaving the rows above it behind.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "own_files.h"

namespace {

constexpr milliseconds kRunTimeout(120000);
constexpr std::string_view kRepaint = "\r\033[K";

// The lines the progress painted, in order, from what the terminal received.
std::vector<std::string> PaintedLines(const std::string &received) {
    std::vector<std::string> lines;
    std::size_t at = received.find(kRepaint);
    while (at != std::string::npos) {
        const std::size_t from = at + kRepaint.size();
        const std::size_t next = received.find(kRepaint, from);
        lines.push_back(
            received.substr(from, next == std::string::npos ? std::string::npos : next - from));
        at = next;
    }
    return lines;
}

struct Width {
    unsigned short columns;
    // The widest painted line must be shorter than the terminal; where the whole line fits, it is
    // painted whole, which is wider than the narrow terminal's.
    std::size_t widest_at_least;
};

void PrintTo(const Width &width, std::ostream *out) {
    *out << width.columns << " columns";
}

class SearchcheckProgress : public ::testing::TestWithParam<Width> {};

TEST_P(SearchcheckProgress, FitsTheTerminalAndEndsCleared) {
    const Width width = GetParam();
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = width.columns;
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    TempFile out;
    ASSERT_GE(out.fd, 0);
    ChildSetup setup;
    setup.argv = {SEARCHCHECK_PATH, SEARCHLIB_SHARED_PATH, "InstrQV", "--like",
                  "InstrQV",        "--contract-of",       "InstrQV", "--quick",
                  "--no-timing"};
    setup.stdout_fd = out.fd;
    setup.stderr_fd = slave;
    const pid_t pid = StartChild(setup);
    close(slave);  // the child's copy alone keeps it open: its end ends the reads below
    ASSERT_GT(pid, 0);
    std::string received;
    EXPECT_TRUE(ReadToEnd(master, kRunTimeout, &received));
    close(master);
    const ChildEnd end = WaitForChild(pid, kRunTimeout);
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_NE(out.Contents().find("Result: passed"), std::string::npos);

    const std::vector<std::string> lines = PaintedLines(received);
    ASSERT_GE(lines.size(), 2u) << "no progress painted:\n" << received;
    EXPECT_EQ(received.substr(0, kRepaint.size()), kRepaint) << received;
    std::size_t widest = 0;
    for (const std::string &line : lines) {
        EXPECT_LT(line.size(), width.columns) << "wraps: '" << line << "'";
        EXPECT_EQ(line.find_first_of("\r\n\033"), std::string::npos) << "'" << line << "'";
        widest = std::max(widest, line.size());
    }
    EXPECT_GE(widest, width.widest_at_least);
    EXPECT_EQ(lines.back(), "") << "the last repaint leaves a line behind";
}

INSTANTIATE_TEST_SUITE_P(Widths, SearchcheckProgress,
                         ::testing::Values(Width{20, 19}, Width{200, 30}),
                         [](const ::testing::TestParamInfo<Width> &param) {
                             return std::to_string(param.param.columns) + "Columns";
                         });

}  // namespace
