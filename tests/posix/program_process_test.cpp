// The programs as processes with no terminal, as CI and cron run them: exit code 0, nothing on
// standard error, and the report exactly as laid out, whatever standard output is.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "own_files.h"
#include "report_check.h"

namespace {

// A whole run measures 18 timings; this bounds it generously, also under the sanitizers.
constexpr milliseconds kRunTimeout(120000);

struct Program {
    const char *name;
    const char *path;
    ReportKind kind;
};

const Program kPrograms[] = {{"searchbed", SEARCHBED_PATH, ReportKind::Searchbed},
                             {"searchbench", SEARCHBENCH_PATH, ReportKind::Searchbench}};

void PrintTo(const Program &program, std::ostream *out) {
    *out << program.name;
}

class ProgramProcess : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramProcess, OutputToAFileIsTheWholeReport) {
    TempFile out;
    TempFile err;
    ASSERT_GE(out.fd, 0);
    ASSERT_GE(err.fd, 0);
    ChildSetup setup;
    setup.argv = {GetParam().path};
    setup.stdout_fd = out.fd;
    setup.stderr_fd = err.fd;
    const pid_t pid = StartChild(setup);
    ASSERT_GT(pid, 0);
    const ChildEnd end = WaitForChild(pid, kRunTimeout);
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(err.Contents(), "");
    const ReportCheck check = CheckReport(GetParam().kind, out.Contents(), kLeastRealSseLevel);
    EXPECT_TRUE(check.ok) << check.message;
}

// Starts the program with standard output on stdout_fd (or closed, for kClosedStream) and
// standard error into `err`.
pid_t StartWithStdout(const char *path, int stdout_fd, const TempFile &err) {
    ChildSetup setup;
    setup.argv = {path};
    setup.stdout_fd = stdout_fd;
    setup.stderr_fd = err.fd;
    return StartChild(setup);
}

// The run ends as a whole run does: exit code 0, nothing on standard error.
void ExpectFinished(pid_t pid, const TempFile &err) {
    ASSERT_GT(pid, 0);
    const ChildEnd end = WaitForChild(pid, kRunTimeout);
    EXPECT_TRUE(end.exited && end.exit_code == 0) << Describe(end);
    EXPECT_EQ(err.Contents(), "");
}

// Output that goes nowhere must not end the run early or change its exit code: a pipe whose
// reader leaves after 20 bytes (the banner arrives first, and every timing line after it is
// written at least one 50 ms sleep later, into the closed pipe), a closed standard output, and a
// device that is always full.
TEST_P(ProgramProcess, FinishesWhenOutputCannotBeWritten) {
    enum class Output { PipeClosedEarly, Closed };
    const struct {
        const char *name;
        Output output;
    } cases[] = {{"pipe closed after 20 bytes", Output::PipeClosedEarly},
                 {"standard output closed", Output::Closed}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        TempFile err;
        ASSERT_GE(err.fd, 0);
        const pid_t pid = StartWithStdout(
            GetParam().path, c.output == Output::PipeClosedEarly ? pipe.write_end : kClosedStream,
            err);
        pipe.CloseWrite();
        if (pid > 0 && c.output == Output::PipeClosedEarly) {
            const std::string first = ReadAtLeast(pipe.read_end, 20, kRunTimeout);
            EXPECT_GE(first.size(), 20u);
            pipe.CloseRead();
        }
        ExpectFinished(pid, err);
    }
}

TEST_P(ProgramProcess, FinishesWhenOutputGoesToADeviceThatIsAlwaysFull) {
    const FullDevice full;
    if (full.fd < 0) {
        GTEST_SKIP() << full.why_not;
    }
    TempFile err;
    ASSERT_GE(err.fd, 0);
    ExpectFinished(StartWithStdout(GetParam().path, full.fd, err), err);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramProcess, ::testing::ValuesIn(kPrograms),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
