// Watchpoints on Windows: the debug registers Dr0-Dr3, one byte each, and Dr7, which enables each
// for reads and writes (x86 has no read-only kind). A thread cannot set its own registers with
// SetThreadContext while it runs, and a helper thread that suspends it stops it wherever it is;
// so the calling thread raises a deliberate exception, a vectored handler writes the registers
// into the exception's context record (CONTEXT_DEBUG_REGISTERS), and the system loads them as the
// thread resumes from that record. That is synchronous, needs no second thread, and works both on
// Windows (NtContinue loads the debug registers of the record) and under Wine (which loads them
// through its server).
//
// A watched access traps after the instruction that made it, as a single-step exception whose
// Dr6 names the slots that fired: the handler notes the hits and the first one's instruction
// address, clears Dr6 and resumes. With a judge, each slot that fired is judged with the
// registers of the trap's context (the instruction after the access), and a slot whose byte the
// instruction did not touch (a masked-out element) is no hit. A fault in a watched call turns the
// watchpoints off in the context the fault's handler resumes from, and so does a trap while no call
// is watched.
#include <windows.h>

#include <cstdint>

#include "platform/watchpoints.h"
#include "platform/win32/context_registers.h"

namespace {

constexpr DWORD kLoadDebugRegisters = 0xE0DB0001u;  // the deliberate exception's code
constexpr uintptr_t kSlotsFired = 0xF;              // Dr6's B0-B3
constexpr uintptr_t kReadWriteOneByte = 0x3;        // Dr7's R/W field 11, LEN field 00

// Dr7 with slot i enabled (its local enable bit) to watch reads and writes of one byte.
uintptr_t EnableBits(std::size_t slot) {
    return (uintptr_t{1} << (2 * slot)) | (kReadWriteOneByte << (16 + 4 * slot));
}

// The state the handler reads and writes, of the one thread that watches.
struct DebugState {
    uintptr_t address[Watchpoints::kMaxSlots] = {};
    uintptr_t dr7 = 0;  // what the next deliberate exception loads
    volatile LONG loaded = 0;
    volatile LONG watching = 0;
    volatile LONG hits = 0;  // a bit per slot
    volatile uintptr_t first_accessor = 0;
    AccessJudge judge = nullptr;
};
DebugState g_state;

uintptr_t InstructionOf(const CONTEXT &context) {
#if defined(_WIN64)
    return static_cast<uintptr_t>(context.Rip);
#else
    return static_cast<uintptr_t>(context.Eip);
#endif
}

LONG CALLBACK OnDebugException(EXCEPTION_POINTERS *pointers) {
    CONTEXT &context = *pointers->ContextRecord;
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    if (code == kLoadDebugRegisters) {
        context.Dr0 = g_state.address[0];
        context.Dr1 = g_state.address[1];
        context.Dr2 = g_state.address[2];
        context.Dr3 = g_state.address[3];
        context.Dr6 = 0;
        context.Dr7 = g_state.dr7;
        context.ContextFlags |= CONTEXT_DEBUG_REGISTERS;
        g_state.loaded = 1;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    const auto fired = static_cast<uintptr_t>(context.Dr6) & kSlotsFired;
    if (code != EXCEPTION_SINGLE_STEP || fired == 0) {
        // Not ours (the trap flag's step, a fault). A fault ends the watched call without Stop:
        // the watchpoints go off with the context the fault's handler resumes from.
        if (g_state.watching != 0 && code != EXCEPTION_SINGLE_STEP) {
            g_state.watching = 0;
            context.Dr7 = 0;
            context.ContextFlags |= CONTEXT_DEBUG_REGISTERS;
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (g_state.watching != 0) {
        uintptr_t touched = fired;
        if (g_state.judge != nullptr) {
            TrapRegisters registers;
            ReadContextRegisters(context, &registers);
            for (std::size_t slot = 0; slot < Watchpoints::kMaxSlots; ++slot) {
                if ((fired >> slot & 1) != 0 && !g_state.judge(registers, g_state.address[slot])) {
                    touched &= ~(uintptr_t{1} << slot);
                }
            }
        }
        if (touched != 0 && g_state.hits == 0) {
            g_state.first_accessor = InstructionOf(context);
        }
        g_state.hits = g_state.hits | static_cast<LONG>(touched);
    } else {
        context.Dr7 = 0;
    }
    context.Dr6 = 0;
    context.ContextFlags |= CONTEXT_DEBUG_REGISTERS;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Loads g_state's registers into this thread's debug registers; whether the handler took it.
bool LoadDebugRegisters() {
    g_state.loaded = 0;
    RaiseException(kLoadDebugRegisters, 0, 0, nullptr);
    return g_state.loaded != 0;
}

class DebugRegisterWatchpoints final : public Watchpoints {
  public:
    DebugRegisterWatchpoints() : handler_(AddVectoredExceptionHandler(1, OnDebugException)) {}

    ~DebugRegisterWatchpoints() override {
        if (handler_ != nullptr) {
            g_state.judge = nullptr;
            g_state.dr7 = 0;
            LoadDebugRegisters();
            RemoveVectoredExceptionHandler(handler_);
        }
    }

    bool installed() const { return handler_ != nullptr; }

    // Whether this thread's Dr0 holds byte and Dr7 enables it, as read back with
    // GetThreadContext: tells registers that were not loaded from ones that do not fire.
    bool Loaded(const volatile char *byte) {
        g_state.dr7 = EnableBits(0);
        LoadDebugRegisters();
        CONTEXT context{};
        context.ContextFlags = CONTEXT_DEBUG_REGISTERS;
        const bool read = GetThreadContext(GetCurrentThread(), &context) != 0;
        g_state.dr7 = 0;
        LoadDebugRegisters();
        return read && static_cast<uintptr_t>(context.Dr0) == reinterpret_cast<uintptr_t>(byte) &&
               (static_cast<uintptr_t>(context.Dr7) & EnableBits(0)) == EnableBits(0);
    }

    std::size_t slots() const override { return kMaxSlots; }

    bool Aim(const void *const (&bytes)[kMaxSlots]) override {
        armed_ = 0;
        for (std::size_t i = 0; i < kMaxSlots; ++i) {
            g_state.address[i] = reinterpret_cast<uintptr_t>(bytes[i]);
            armed_ |= bytes[i] != nullptr ? EnableBits(i) : 0;
        }
        return true;
    }

    void Start() override {
        g_state.hits = 0;
        g_state.first_accessor = 0;
        g_state.dr7 = armed_;
        g_state.watching = 1;
        LoadDebugRegisters();
    }

    void Stop() override {
        g_state.watching = 0;
        g_state.dr7 = 0;
        LoadDebugRegisters();
        hits_ = static_cast<uintptr_t>(g_state.hits);
    }

    bool Hit(std::size_t slot) override { return (hits_ >> slot & 1) != 0; }

    uintptr_t FirstAccessor() override { return hits_ != 0 ? g_state.first_accessor : 0; }

    bool JudgeBy(AccessJudge judge) override {
        g_state.judge = judge;
        return true;
    }

  private:
    PVOID handler_;
    uintptr_t armed_ = 0;
    uintptr_t hits_ = 0;
};

}  // namespace

const char *Watchpoints::How() {
    return "debug registers, loaded through an exception's context";
}

std::unique_ptr<Watchpoints> Watchpoints::Open(std::string *why_not) {
    auto watchpoints = std::make_unique<DebugRegisterWatchpoints>();
    if (!watchpoints->installed()) {
        *why_not = "AddVectoredExceptionHandler failed, so the debug registers cannot be set";
        return nullptr;
    }
    // A watchpoint that does not fire would report a clean routine: check that one does.
    static volatile char probe[8];
    const void *const aim[kMaxSlots] = {const_cast<const char *>(&probe[3]), nullptr, nullptr,
                                        nullptr};
    watchpoints->Aim(aim);
    watchpoints->Start();
    const char seen = probe[3];
    watchpoints->Stop();
    (void)seen;
    if (!watchpoints->Hit(0)) {
        *why_not = watchpoints->Loaded(&probe[3])
                       ? "the debug registers were set but did not see a read of the watched byte"
                       : "the system did not load the debug registers from the exception's context";
        return nullptr;
    }
    return watchpoints;
}
