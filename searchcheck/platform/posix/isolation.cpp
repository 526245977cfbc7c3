// RunIsolated on POSIX: each run of steps is a forked child. The child shares its step counters
// with the checker (a shared anonymous mapping): the step it is in and a stamp bumped at every
// step, so the checker knows which step a death or a time-out belongs to and sees a step that does
// not end. Faults inside a step return to the child's step loop by siglongjmp from the signal
// handler, which runs on an alternate stack so that a stack overflow is caught as well. A child
// that runs out of memory says so before it ends, and the checker then runs out of memory as well
// (std::bad_alloc): the routine did nothing wrong, and the run cannot go on as it should.
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/isolation.h"
#include "platform/linux/signal_registers.h"
#include "platform/step_counters.h"

namespace {

constexpr uint32_t kDoneCode = 0xFFFFFFFFu;
constexpr uint32_t kOutOfMemoryCode = 0xFFFFFFFEu;
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};

int g_report_fd = -1;
sigjmp_buf g_step_jump;
volatile sig_atomic_t g_in_step = 0;
volatile sig_atomic_t g_fault_signal = 0;
void *volatile g_fault_address = nullptr;
volatile sig_atomic_t g_fault_write = 0;
volatile uintptr_t g_fault_instruction = 0;
TrapRegisters g_fault_registers;
volatile uintptr_t g_step_stack_top = 0;

// The address of the instruction that faulted, from the signal's context.
uintptr_t InstructionPointer(const ucontext_t &context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#else
    return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_EIP]);
#endif
}

// The page-fault error code's write bit, which the kernel hands over in the signal's context.
constexpr long kPageFaultWrite = 2;

void OnFault(int signal, siginfo_t *info, void *context) {
    if (g_in_step == 0) {
        // A fault of the checker's own code: die of it, as without the handler.
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    g_in_step = 0;
    g_fault_signal = signal;
    g_fault_address = info->si_addr;
    const auto &state = *static_cast<ucontext_t *>(context);
    g_fault_write = signal == SIGSEGV && (state.uc_mcontext.gregs[REG_ERR] & kPageFaultWrite) != 0;
    g_fault_instruction = InstructionPointer(state);
    ReadSignalRegisters(state, &g_fault_registers);
    siglongjmp(g_step_jump, 1);
}

void CatchFaults() {
    static std::vector<char> alternate(1 << 16);
    stack_t stack{};
    stack.ss_sp = alternate.data();
    stack.ss_size = alternate.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals) {
        sigaction(signal, &action, nullptr);
    }
}

// The child's step: globals only, so that nothing local lives across the sigsetjmp.
const IsolatedRun *g_run = nullptr;
volatile std::size_t g_step = 0;

__attribute__((noinline)) void RunOneStep() {
    g_step_stack_top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (sigsetjmp(g_step_jump, 1) == 0) {
        g_in_step = 1;
        g_run->run(g_step);
        g_in_step = 0;
    } else {
        g_run->on_fault(g_step, g_fault_signal, reinterpret_cast<uintptr_t>(g_fault_address));
    }
}

[[noreturn]] void ChildLoop(const IsolatedRun &run, std::size_t first, StepCounters *shared) {
    CatchFaults();
    g_run = &run;
    StepReport end;
    end.code = kDoneCode;
    try {
        for (std::size_t step = first; step < run.count; ++step) {
            shared->step.store(step);
            shared->stamp.fetch_add(1);
            g_step = step;
            RunOneStep();
        }
    } catch (const std::bad_alloc &) {
        end.code = kOutOfMemoryCode;
    }
    SendStepReport(end);
    _exit(0);
}

// How the child's reports ended the run of steps: not yet, all steps done, or out of memory.
enum class ChildSays : uint8_t { Running, Done, OutOfMemory };

// Reads what the pipe holds; false at its end.
bool ReadReports(int fd, std::string *pending, const IsolatedRun &run, ChildSays *says) {
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (got == 0) {
        return false;
    }
    pending->append(chunk, static_cast<std::size_t>(got));
    std::size_t at = 0;
    for (; at + sizeof(StepReport) <= pending->size(); at += sizeof(StepReport)) {
        StepReport report;
        std::memcpy(&report, pending->data() + at, sizeof report);
        if (report.code == kDoneCode) {
            *says = ChildSays::Done;
        } else if (report.code == kOutOfMemoryCode) {
            *says = ChildSays::OutOfMemory;
        } else if (run.on_report) {
            run.on_report(report);
        }
    }
    pending->erase(0, at);
    return true;
}

}  // namespace

void SendStepReport(const StepReport &report) {
    const char *bytes = reinterpret_cast<const char *>(&report);
    std::size_t left = sizeof report;
    while (left > 0) {
        const ssize_t put = write(g_report_fd, bytes, left);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            _exit(3);  // the checker is gone
        }
        bytes += put;
        left -= static_cast<std::size_t>(put);
    }
}

IsolatedRunEnd RunIsolated(const IsolatedRun &run) {
    IsolatedRunEnd end;
    void *mapping = mmap(nullptr, sizeof(StepCounters), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::perror("searchcheck: mmap");
        std::exit(2);
    }
    auto *shared = new (mapping) StepCounters{};

    std::size_t first = 0;
    while (first < run.count) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("searchcheck: pipe");
            std::exit(2);
        }
        shared->step.store(first);
        shared->stamp.store(0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("searchcheck: fork");
            std::exit(2);
        }
        if (pid == 0) {
            close(fds[0]);
            g_report_fd = fds[1];
            ChildLoop(run, first, shared);
        }
        close(fds[1]);

        std::string pending;
        ChildSays says = ChildSays::Running;
        bool timed_out = false;
        StallWatch watch(*shared, run);
        for (;;) {
            pollfd wait{fds[0], POLLIN, 0};
            const int ready = poll(&wait, 1, 50);
            if (ready > 0 && !ReadReports(fds[0], &pending, run, &says)) {
                break;
            }
            const bool out_of_time = run.out_of_time && run.out_of_time();
            if (out_of_time || watch.Stalled()) {
                kill(pid, SIGKILL);
                timed_out = !out_of_time;
                end.out_of_time = out_of_time;
                while (ReadReports(fds[0], &pending, run, &says)) {
                }
                break;
            }
        }
        close(fds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (says == ChildSays::OutOfMemory) {
            shared->~StepCounters();
            munmap(mapping, sizeof(StepCounters));
            throw std::bad_alloc();
        }
        if (says == ChildSays::Done) {
            break;
        }
        const auto step = static_cast<std::size_t>(shared->step.load());
        if (end.out_of_time) {
            end.stopped = true;
            end.last_step = step;
            break;
        }
        if (run.on_lost) {
            run.on_lost(step, timed_out ? LostHow::TimedOut : LostHow::Died,
                        WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        ++end.lost;
        first = step + 1;
        if (end.lost >= run.max_lost && first < run.count) {
            end.stopped = true;
            end.last_step = first;
            break;
        }
    }
    shared->~StepCounters();
    munmap(mapping, sizeof(StepCounters));
    return end;
}

bool FaultWasWrite() {
    return g_fault_write != 0;
}

uintptr_t FaultInstruction() {
    return g_fault_instruction;
}

const TrapRegisters &FaultRegisters() {
    return g_fault_registers;
}

uintptr_t StepStackTop() {
    return g_step_stack_top;
}
