// Watchpoints from perf_event_open: PERF_TYPE_BREAKPOINT events of type HW_BREAKPOINT_RW (x86
// debug registers watch writes, or reads and writes; there is no read-only kind) and length 1,
// counting only, in one group so that one call starts, stops and reads them all. Moving a
// watchpoint to another byte is PERF_EVENT_IOC_MODIFY_ATTRIBUTES. Each hit is also sampled with
// its instruction address into one ring buffer (the leader's; the others' output is set to it),
// so that a read can be attributed to the code that made it.
//
// Where the kernel has them (Linux 5.13 and later), the events are also made with sigtrap: each
// hit then sends this thread a synchronous SIGTRAP (si_code TRAP_PERF) as it returns to user
// space, right after the instruction that accessed, with the registers of that moment in the
// signal's context. The handler reads the group's counts to learn which slots this instruction
// hit (each hit's signal comes before the next instruction runs; one that merges with another of
// the same instruction finds no new count), and the judge decides for each whether the
// instruction touched its byte: the hits it did not touch are taken off the slot's count. Other
// SIGTRAPs go on to the handler that was there before.
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/linux/signal_registers.h"
#include "platform/watchpoints.h"

namespace {

constexpr int kTrapPerf = 6;  // si_code TRAP_PERF, which the C library's headers may lack

// A byte no text is ever placed at, for slots with nothing to watch.
const char kIdleByte = 0;

perf_event_attr BreakpointAt(const void *byte, bool leader, bool sigtrap) {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_BREAKPOINT;
    attr.size = sizeof attr;
    attr.bp_type = HW_BREAKPOINT_RW;
    attr.bp_addr = reinterpret_cast<uintptr_t>(byte != nullptr ? byte : &kIdleByte);
    attr.bp_len = HW_BREAKPOINT_LEN_1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.disabled = leader ? 1 : 0;
    attr.read_format = PERF_FORMAT_GROUP;
    attr.sample_period = 1;
    attr.sample_type = PERF_SAMPLE_IP;
    attr.sigtrap = sigtrap ? 1 : 0;
    attr.remove_on_exec = sigtrap ? 1 : 0;  // which the kernel requires with sigtrap
    return attr;
}

long OpenEvent(perf_event_attr *attr, int group) {
    return syscall(SYS_perf_event_open, attr, 0, -1, group, 0);
}

class PerfWatchpoints;
PerfWatchpoints *volatile g_trapped = nullptr;  // the set whose traps the handler takes
struct sigaction g_previous_trap_handler;

void OnTrap(int signal, siginfo_t *info, void *context);

class PerfWatchpoints final : public Watchpoints {
  public:
    ~PerfWatchpoints() override {
        if (handler_installed_) {
            g_trapped = nullptr;
            sigaction(SIGTRAP, &g_previous_trap_handler, nullptr);
        }
        if (ring_ != nullptr) {
            munmap(ring_, RingBytes());
        }
        for (std::size_t i = 0; i < count_; ++i) {
            close(fds_[i]);
        }
    }

    bool OpenAll(std::string *why_not) {
        for (std::size_t i = 0; i < kMaxSlots; ++i) {
            perf_event_attr attr = BreakpointAt(nullptr, i == 0, sigtrap_);
            long fd = OpenEvent(&attr, i == 0 ? -1 : fds_[0]);
            if (fd < 0 && i == 0 && sigtrap_) {
                sigtrap_ = false;  // an older kernel: counts and samples only
                attr = BreakpointAt(nullptr, true, false);
                fd = OpenEvent(&attr, -1);
            }
            if (fd < 0) {
                if (i == 0) {
                    *why_not = std::string("perf_event_open refused a hardware watchpoint (") +
                               std::strerror(errno) + ")";
                    return false;
                }
                break;  // fewer debug registers free: use those there are
            }
            fds_[count_++] = static_cast<int>(fd);
        }
        if (sigtrap_) {
            struct sigaction action {};
            action.sa_sigaction = OnTrap;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            sigaction(SIGTRAP, &action, &g_previous_trap_handler);
            handler_installed_ = true;
        }
        // The samples are a help for reports, not needed for the reach: without them, none.
        void *ring = mmap(nullptr, RingBytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fds_[0], 0);
        if (ring != MAP_FAILED) {
            ring_ = static_cast<perf_event_mmap_page *>(ring);
            for (std::size_t i = 1; i < count_; ++i) {
                ioctl(fds_[i], PERF_EVENT_IOC_SET_OUTPUT, fds_[0]);
            }
        }
        return true;
    }

    uintptr_t FirstAccessor() override { return first_accessor_; }

    bool JudgeBy(AccessJudge judge) override {
        judge_ = judge;
        return handler_installed_;
    }

    // In the SIGTRAP handler: the slots this instruction hit, each judged.
    void TakeTrap(const ucontext_t &context) {
        uint64_t values[1 + kMaxSlots] = {};
        if (read(fds_[0], values, sizeof values) < 0) {
            return;  // no counts: every hit stays one
        }
        TrapRegisters registers;
        bool registers_read = false;
        for (std::size_t i = 0; i < count_ && i < values[0]; ++i) {
            const uint64_t hits = values[1 + i] - counted_[i];
            counted_[i] = values[1 + i];
            if (hits == 0 || !aimed_[i]) {
                continue;
            }
            if (!registers_read) {
                ReadSignalRegisters(context, &registers);
                registers_read = true;
            }
            if (judge_ != nullptr && !judge_(registers, aim_[i])) {
                untouched_[i] += hits;
            } else if (first_touch_ == 0) {
                first_touch_ = registers.instruction;
            }
        }
    }

    std::size_t slots() const override { return count_; }

    bool Aim(const void *const (&bytes)[kMaxSlots]) override {
        for (std::size_t i = 0; i < count_; ++i) {
            aimed_[i] = bytes[i] != nullptr;
            aim_[i] = reinterpret_cast<uintptr_t>(bytes[i]);
            perf_event_attr attr = BreakpointAt(bytes[i], i == 0, sigtrap_);
            if (ioctl(fds_[i], PERF_EVENT_IOC_MODIFY_ATTRIBUTES, &attr) != 0) {
                return false;
            }
        }
        return true;
    }

    void Start() override {
        for (std::size_t i = 0; i < count_; ++i) {
            counted_[i] = 0;
            untouched_[i] = 0;
        }
        first_touch_ = 0;
        g_trapped = handler_installed_ ? this : nullptr;
        ioctl(fds_[0], PERF_EVENT_IOC_RESET, PERF_IOC_FLAG_GROUP);
        ioctl(fds_[0], PERF_EVENT_IOC_ENABLE, PERF_IOC_FLAG_GROUP);
    }

    void Stop() override {
        ioctl(fds_[0], PERF_EVENT_IOC_DISABLE, PERF_IOC_FLAG_GROUP);
        uint64_t values[1 + kMaxSlots] = {};
        if (read(fds_[0], values, sizeof values) < 0) {
            values[0] = 0;
        }
        g_trapped = nullptr;
        for (std::size_t i = 0; i < count_; ++i) {
            const uint64_t hits = i < values[0] ? values[1 + i] : 0;
            counts_[i] = hits - std::min(hits, untouched_[i]);
        }
        first_accessor_ = TakeFirstSample();
        if (handler_installed_) {
            first_accessor_ = first_touch_;
        }
    }

    bool Hit(std::size_t slot) override { return aimed_[slot] && counts_[slot] > 0; }

  private:
    static std::size_t RingBytes() { return (1 + kRingDataPages) * PageBytes(); }
    static std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

    // The instruction address of the first sample since the last call, and the ring emptied.
    uintptr_t TakeFirstSample() {
        if (ring_ == nullptr) {
            return 0;
        }
        const uint64_t head = __atomic_load_n(&ring_->data_head, __ATOMIC_ACQUIRE);
        uint64_t tail = ring_->data_tail;
        const auto *data = reinterpret_cast<const unsigned char *>(ring_) + PageBytes();
        const std::size_t size = kRingDataPages * PageBytes();
        uintptr_t first = 0;
        while (first == 0 && tail + sizeof(perf_event_header) <= head) {
            perf_event_header header;
            CopyOut(data, size, tail, &header, sizeof header);
            if (header.size == 0) {
                break;
            }
            if (header.type == PERF_RECORD_SAMPLE && header.size >= sizeof header + 8) {
                uint64_t ip = 0;
                CopyOut(data, size, tail + sizeof header, &ip, sizeof ip);
                first = static_cast<uintptr_t>(ip);
            }
            tail += header.size;
        }
        __atomic_store_n(&ring_->data_tail, head, __ATOMIC_RELEASE);
        return first;
    }

    // Bytes from the ring at position at, which may wrap round its end.
    static void CopyOut(const unsigned char *data, std::size_t size, uint64_t at, void *to,
                        std::size_t count) {
        auto *out = static_cast<unsigned char *>(to);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = data[(at + i) % size];
        }
    }

    static constexpr std::size_t kRingDataPages = 8;  // a power of two, as perf requires
    perf_event_mmap_page *ring_ = nullptr;
    uintptr_t first_accessor_ = 0;
    bool sigtrap_ = true;
    bool handler_installed_ = false;
    AccessJudge judge_ = nullptr;
    uintptr_t aim_[kMaxSlots] = {};
    uint64_t counted_[kMaxSlots] = {};    // the counts the last trap read
    uint64_t untouched_[kMaxSlots] = {};  // hits judged not to touch the byte
    volatile uintptr_t first_touch_ = 0;
    int fds_[kMaxSlots] = {};
    std::size_t count_ = 0;
    bool aimed_[kMaxSlots] = {};
    uint64_t counts_[kMaxSlots] = {};
};

void OnTrap(int signal, siginfo_t *info, void *context) {
    if (info->si_code == kTrapPerf) {
        PerfWatchpoints *trapped = g_trapped;
        if (trapped != nullptr) {
            trapped->TakeTrap(*static_cast<const ucontext_t *>(context));
        }
        return;
    }
    const struct sigaction &previous = g_previous_trap_handler;
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
        ::signal(SIGTRAP, SIG_DFL);
        raise(SIGTRAP);
    } else if (previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    }
}

}  // namespace

const char *Watchpoints::How() {
    return "debug registers, perf_event_open";
}

std::unique_ptr<Watchpoints> Watchpoints::Open(std::string *why_not) {
    auto watchpoints = std::make_unique<PerfWatchpoints>();
    if (!watchpoints->OpenAll(why_not)) {
        return nullptr;
    }
    // A watchpoint that does not fire would report a clean routine: check that one does.
    static volatile char probe[8];
    const void *const aim[kMaxSlots] = {const_cast<const char *>(&probe[3]), nullptr, nullptr,
                                        nullptr};
    if (!watchpoints->Aim(aim)) {
        *why_not =
            "the kernel cannot move a hardware watchpoint (PERF_EVENT_IOC_MODIFY_ATTRIBUTES)";
        return nullptr;
    }
    watchpoints->Start();
    const char seen = probe[3];
    watchpoints->Stop();
    (void)seen;
    if (!watchpoints->Hit(0)) {
        *why_not = "a hardware watchpoint did not see a read of its byte";
        return nullptr;
    }
    return watchpoints;
}
