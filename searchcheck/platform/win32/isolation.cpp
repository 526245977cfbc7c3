// RunIsolated on Windows: each run of steps is a worker process, searchcheck.exe started again
// with the same command line and, in the environment, which run of steps it is to make and from
// which step, the read end of an anonymous pipe for the history, and a shared mapping with two
// counters (the step it is in and a stamp bumped at every step) and the ring its reports go
// through (report_ring.h). The worker goes through the same setup as the checker; its runs are
// numbered in the order the checker makes them. What the checker does depends on what earlier runs
// reported (a failure found is shrunk by further runs), so the checker keeps the history of every
// run (each report, each lost step, each end) and hands it to the worker, whose earlier runs replay
// it to their callbacks instead of calling the routine: the worker reaches its run in the checker's
// state.
//
// A fault inside a step reaches a vectored exception handler, which resumes the worker on a stack
// of its own in a function that jumps back to the step loop; the step's fault handler then runs.
// A stack overflow leaves the thread without its guard page: the step loop puts it back
// (_resetstkoflw), or, where that fails, the worker ends after reporting the overflow and the next
// worker goes on from the step after it.
//
// Faults are reported with the POSIX signal numbers of their kinds (an access violation is
// SIGSEGV), so that the checker's reports read as on Linux. A worker that runs out of memory
// (std::bad_alloc) says so before it ends, and the checker then runs out of memory as well: the
// routine did nothing wrong, and the run cannot go on as it should.
#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "platform/fault_signals.h"
#include "platform/isolation.h"
#include "platform/step_counters.h"
#include "platform/win32/context_registers.h"
#include "platform/win32/exception_signal.h"
#include "platform/win32/report_ring.h"
#include "platform/win32/self_process.h"

namespace {

constexpr uint32_t kDoneCode = 0xFFFFFFFFu;
constexpr uint32_t kRestartCode = 0xFFFFFFFEu;  // the worker ends early; go on from the next step
constexpr uint32_t kOutOfMemoryCode = 0xFFFFFFFDu;

// What the environment tells a worker.
struct WorkerOrder {
    bool worker = false;
    unsigned long long run = 0, first = 0, history = 0, mapping = 0;
};

WorkerOrder ReadWorkerOrder() {
    WorkerOrder order;
    const std::wstring text = SelfOrder(kWorkerVariable);
    if (!text.empty() && std::swscanf(text.c_str(), L"%llu %llu %llu %llu", &order.run,
                                      &order.first, &order.history, &order.mapping) == 4) {
        order.worker = true;
    }
    return order;
}

// One event of the history of a run, as the checker's callbacks saw it.
enum class EventKind : uint32_t { Report, Lost, End };
struct HistoryEvent {
    uint32_t run = 0;
    EventKind kind = EventKind::Report;
    StepReport report;  // Report: the report; Lost: step, code (LostHow), signal; End: values
};
std::vector<HistoryEvent> g_history;  // the checker's: every event of every run so far

// In a worker: the history of the runs before its own, read whole from the pipe.
std::vector<HistoryEvent> ReadHistory(HANDLE pipe) {
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
        bytes.append(chunk, got);
    }
    CloseHandle(pipe);
    std::vector<HistoryEvent> events(bytes.size() / sizeof(HistoryEvent));
    std::memcpy(events.data(), bytes.data(), events.size() * sizeof(HistoryEvent));
    return events;
}

// In a worker: an earlier run of the checker's, its events handed to its callbacks again.
IsolatedRunEnd Replay(const IsolatedRun &run, std::size_t run_index,
                      const std::vector<HistoryEvent> &history) {
    IsolatedRunEnd end;
    for (const HistoryEvent &event : history) {
        if (event.run != run_index) {
            continue;
        }
        const StepReport &r = event.report;
        if (event.kind == EventKind::Report && run.on_report) {
            run.on_report(r);
        } else if (event.kind == EventKind::Lost && run.on_lost) {
            run.on_lost(static_cast<std::size_t>(r.step), static_cast<LostHow>(r.code), r.signal);
        } else if (event.kind == EventKind::End) {
            end.lost = static_cast<std::size_t>(r.values[0]);
            end.stopped = r.values[1] != 0;
            end.last_step = static_cast<std::size_t>(r.values[2]);
            end.out_of_time = r.values[3] != 0;
        }
    }
    return end;
}

void Record(std::size_t run_index, EventKind kind, const StepReport &report) {
    HistoryEvent event;
    event.run = static_cast<uint32_t>(run_index);
    event.kind = kind;
    event.report = report;
    g_history.push_back(event);
}

WorkerShared *g_shared = nullptr;  // in a worker: what it shares with the checker
std::size_t g_runs_begun = 0;

// The worker's step and its fault, as seen by the exception handler.
const IsolatedRun *g_run = nullptr;
volatile std::size_t g_step = 0;
volatile LONG g_in_step = 0;
volatile int g_fault_signal = 0;
volatile uintptr_t g_fault_address = 0;
volatile int g_fault_write = 0;
volatile uintptr_t g_fault_instruction = 0;
TrapRegisters g_fault_registers;
volatile uintptr_t g_step_stack_top = 0;
volatile int g_stack_overflow = 0;
void *g_step_jump[5];
alignas(16) char g_recovery_stack[1 << 16];

// Reached by the exception handler's resumption, on the recovery stack.
[[noreturn]] void BackToStepLoop() {
    __builtin_longjmp(g_step_jump, 1);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS *pointers) {
    const EXCEPTION_RECORD &record = *pointers->ExceptionRecord;
    const int signal = SignalOfException(record.ExceptionCode);
    if (signal == 0 || InterlockedExchange(&g_in_step, 0) == 0) {
        return EXCEPTION_CONTINUE_SEARCH;  // a fault of the checker's own code: dies of it
    }
    g_fault_signal = signal;
    g_stack_overflow = record.ExceptionCode == EXCEPTION_STACK_OVERFLOW;
    g_fault_instruction = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
    uintptr_t address = 0;
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        g_fault_write = record.ExceptionInformation[0] == 1;
        // A general-protection fault has no address: Windows gives all ones, POSIX 0.
        address = record.ExceptionInformation[1] == ~ULONG_PTR{0}
                      ? 0
                      : static_cast<uintptr_t>(record.ExceptionInformation[1]);
    } else {
        g_fault_write = 0;
        address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
    }
    g_fault_address = address;
    CONTEXT &context = *pointers->ContextRecord;
    ReadContextRegisters(context, &g_fault_registers);
    // A call's return address slot below the top, as a function is entered.
    const auto top = reinterpret_cast<uintptr_t>(g_recovery_stack + sizeof g_recovery_stack) -
                     2 * sizeof(void *);
#if defined(_WIN64)
    context.Rsp = top;
    context.Rip = reinterpret_cast<DWORD64>(&BackToStepLoop);
#else
    context.Esp = top;
    context.Eip = reinterpret_cast<DWORD>(&BackToStepLoop);
#endif
    context.EFlags &= ~0x100u;  // no single step in the way back
    return EXCEPTION_CONTINUE_EXECUTION;
}

void SendCode(uint32_t code) {
    StepReport report;
    report.code = code;
    SendStepReport(report);
}

__attribute__((noinline)) void RunOneStep() {
    g_step_stack_top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (__builtin_setjmp(g_step_jump) == 0) {
        g_in_step = 1;
        g_run->run(g_step);
        g_in_step = 0;
    } else {
        g_run->on_fault(g_step, g_fault_signal, g_fault_address);
    }
}

[[noreturn]] void WorkerLoop(const IsolatedRun &run, const WorkerOrder &order) {
    g_shared = static_cast<WorkerShared *>(MapViewOfFile(
        NumberedHandle(order.mapping), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(WorkerShared)));
    if (g_shared == nullptr) {
        ExitProcess(3);
    }
    StepCounters *shared = &g_shared->counters;
    AddVectoredExceptionHandler(1, OnException);
    g_run = &run;
    try {
        for (std::size_t step = static_cast<std::size_t>(order.first); step < run.count; ++step) {
            shared->step.store(step);
            shared->stamp.fetch_add(1);
            g_step = step;
            RunOneStep();
            // The overflow took the stack's guard page: put it back, or end the worker when that
            // cannot be done, since a second overflow would then end it with no report.
            if (g_stack_overflow) {
                g_stack_overflow = 0;
                if (_resetstkoflw() == 0) {
                    SendCode(kRestartCode);
                    ExitProcess(0);
                }
            }
        }
    } catch (const std::bad_alloc &) {
        g_in_step = 0;
        SendCode(kOutOfMemoryCode);
        ExitProcess(0);
    }
    SendCode(kDoneCode);
    ExitProcess(0);
}

// How the worker's reports ended its run of steps: not yet, all steps done, ended early to go on
// in a new worker, or out of memory.
enum class WorkerSays : uint8_t { Running, Done, Restart, OutOfMemory };

// Hands the reports the worker has written since the last call to the run; sets *says at the
// worker's last.
void TakeReports(ReportRing *ring, const IsolatedRun &run, std::size_t run_index,
                 WorkerSays *says) {
    const uint64_t written = ring->written.load(std::memory_order_acquire);
    for (uint64_t at = ring->taken.load(std::memory_order_relaxed); at < written; ++at) {
        const StepReport report = ring->slots[at % kReportRingSlots];
        ring->taken.store(at + 1, std::memory_order_release);
        if (report.code == kDoneCode) {
            *says = WorkerSays::Done;
        } else if (report.code == kRestartCode) {
            *says = WorkerSays::Restart;
        } else if (report.code == kOutOfMemoryCode) {
            *says = WorkerSays::OutOfMemory;
        } else {
            Record(run_index, EventKind::Report, report);
            if (run.on_report) {
                run.on_report(report);
            }
        }
    }
}

[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "searchcheck: %s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

// Starts the worker for run number `run_index` from step `first`, with the history pipe's read
// end and the mapping; its standard streams are NUL.
HANDLE StartWorker(std::size_t run_index, std::size_t first, HANDLE history, HANDLE mapping) {
    wchar_t order[160];
    std::swprintf(order, 160, L"%llu %llu %llu %llu", static_cast<unsigned long long>(run_index),
                  static_cast<unsigned long long>(first), HandleNumber(history),
                  HandleNumber(mapping));
    HANDLE worker = StartSelf(kWorkerVariable, order, nullptr);
    if (worker == nullptr) {
        Fail("CreateProcessW");
    }
    return worker;
}

}  // namespace

void SendStepReport(const StepReport &report) {
    ReportRing &ring = g_shared->reports;
    const uint64_t at = ring.written.load(std::memory_order_relaxed);
    while (at - ring.taken.load(std::memory_order_acquire) >= kReportRingSlots) {
        Sleep(1);  // full: the checker empties it at its next look
    }
    ring.slots[at % kReportRingSlots] = report;
    ring.written.store(at + 1, std::memory_order_release);
}

IsolatedRunEnd RunIsolated(const IsolatedRun &run) {
    static const WorkerOrder order = ReadWorkerOrder();
    const std::size_t run_index = g_runs_begun++;
    IsolatedRunEnd end;
    if (order.worker) {
        static const std::vector<HistoryEvent> history = ReadHistory(NumberedHandle(order.history));
        if (run_index == order.run) {
            WorkerLoop(run, order);
        }
        return Replay(run, run_index, history);  // an earlier run, made by other workers
    }

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0,
                                        sizeof(WorkerShared), nullptr);
    if (mapping == nullptr) {
        Fail("CreateFileMappingW");
    }
    auto *worker_shared = static_cast<WorkerShared *>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(WorkerShared)));
    if (worker_shared == nullptr) {
        Fail("MapViewOfFile");
    }
    StepCounters *shared = &worker_shared->counters;
    ReportRing *reports = &worker_shared->reports;

    std::size_t first = 0;
    while (first < run.count) {
        HANDLE history_read = nullptr, history_write = nullptr;
        if (CreatePipe(&history_read, &history_write, &inherited, 0) == 0) {
            Fail("CreatePipe");
        }
        SetHandleInformation(history_write, HANDLE_FLAG_INHERIT, 0);
        shared->step.store(first);
        shared->stamp.store(0);
        reports->written.store(0);
        reports->taken.store(0);
        std::fflush(stdout);
        std::fflush(stderr);
        HANDLE worker = StartWorker(run_index, first, history_read, mapping);
        CloseHandle(history_read);
        // The history of the earlier runs (a worker that dies before reading it all breaks the
        // pipe, and the write ends).
        const char *bytes = reinterpret_cast<const char *>(g_history.data());
        std::size_t left = 0;
        for (const HistoryEvent &event : g_history) {
            left += event.run < run_index ? sizeof event : 0;
        }
        while (left > 0) {
            DWORD put = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1 << 20));
            if (WriteFile(history_write, bytes, chunk, &put, nullptr) == 0 || put == 0) {
                break;
            }
            bytes += put;
            left -= put;
        }
        CloseHandle(history_write);

        WorkerSays says = WorkerSays::Running;
        bool timed_out = false;
        StallWatch watch(*shared, run);
        for (;;) {
            const bool ended = WaitForSingleObject(worker, 20) == WAIT_OBJECT_0;
            TakeReports(reports, run, run_index, &says);
            if (ended) {
                break;
            }
            const bool out_of_time = run.out_of_time && run.out_of_time();
            if (out_of_time || watch.Stalled()) {
                TerminateProcess(worker, 0xC000013Au);
                timed_out = !out_of_time;
                end.out_of_time = out_of_time;
                WaitForSingleObject(worker, INFINITE);
                TakeReports(reports, run, run_index, &says);
                break;
            }
        }
        WaitForSingleObject(worker, INFINITE);
        DWORD exit_code = 0;
        GetExitCodeProcess(worker, &exit_code);
        CloseHandle(worker);
        if (says == WorkerSays::OutOfMemory) {
            UnmapViewOfFile(worker_shared);
            CloseHandle(mapping);
            throw std::bad_alloc();
        }
        if (says == WorkerSays::Done) {
            break;
        }
        const auto step = static_cast<std::size_t>(shared->step.load());
        first = step + 1;
        if (end.out_of_time) {
            end.stopped = true;
            end.last_step = step;
            break;
        }
        if (says == WorkerSays::Restart && !timed_out) {
            continue;
        }
        StepReport lost;
        lost.step = step;
        lost.code = static_cast<uint32_t>(timed_out ? LostHow::TimedOut : LostHow::Died);
        lost.signal = timed_out ? SIGKILL : SignalOfExit(exit_code);
        Record(run_index, EventKind::Lost, lost);
        if (run.on_lost) {
            run.on_lost(step, static_cast<LostHow>(lost.code), lost.signal);
        }
        ++end.lost;
        if (end.lost >= run.max_lost && first < run.count) {
            end.stopped = true;
            end.last_step = first;
            break;
        }
    }
    UnmapViewOfFile(worker_shared);
    CloseHandle(mapping);
    StepReport ended;
    ended.values[0] = static_cast<int64_t>(end.lost);
    ended.values[1] = end.stopped ? 1 : 0;
    ended.values[2] = static_cast<int64_t>(end.last_step);
    ended.values[3] = end.out_of_time ? 1 : 0;
    Record(run_index, EventKind::End, ended);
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
