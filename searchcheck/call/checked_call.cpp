// The C++ side of the checked call: lays out the frame of one call (checked_call_frame.h), runs
// the build's trampoline on it and judges what the call left behind.
#include "call/checked_call.h"

#include "call/call_option.h"

#include <cpuid.h>

#include "platform/process_state.h"
#include "platform/single_step.h"

#include <cstddef>

namespace {

struct CallFrame {
    uint64_t function;
    uint64_t args[6];
    uint64_t nargs;
    uint64_t seeds[8];
    uint64_t after[8];
    uint64_t junk;
    uint64_t result;
    uint64_t sp_before;
    uint64_t sp_after;
    uint64_t flags_after;
    uint32_t mxcsr_before;
    uint32_t mxcsr_after;
    uint16_t fcw_before;
    uint16_t fcw_after;
    uint32_t canary_bad;
    uint8_t x87_env[32];
    uint64_t xinuse_after;
    uint64_t use_avx;
    uint64_t read_xinuse;
    uint64_t checker_sp;
    uint64_t single_step;
    uint64_t canaries_at;
    uint64_t xmm_seeds[10][2];  // each register's low 64 bits, then its high 64
    uint64_t xmm_after[10][2];
};
static_assert(offsetof(CallFrame, function) == CF_FUNCTION);
static_assert(offsetof(CallFrame, args) == CF_ARGS);
static_assert(offsetof(CallFrame, nargs) == CF_NARGS);
static_assert(offsetof(CallFrame, seeds) == CF_SEEDS);
static_assert(offsetof(CallFrame, after) == CF_AFTER);
static_assert(offsetof(CallFrame, junk) == CF_JUNK);
static_assert(offsetof(CallFrame, result) == CF_RESULT);
static_assert(offsetof(CallFrame, sp_before) == CF_SP_BEFORE);
static_assert(offsetof(CallFrame, sp_after) == CF_SP_AFTER);
static_assert(offsetof(CallFrame, flags_after) == CF_FLAGS_AFTER);
static_assert(offsetof(CallFrame, mxcsr_before) == CF_MXCSR_BEFORE);
static_assert(offsetof(CallFrame, mxcsr_after) == CF_MXCSR_AFTER);
static_assert(offsetof(CallFrame, fcw_before) == CF_FCW_BEFORE);
static_assert(offsetof(CallFrame, fcw_after) == CF_FCW_AFTER);
static_assert(offsetof(CallFrame, canary_bad) == CF_CANARY_BAD);
static_assert(offsetof(CallFrame, x87_env) == CF_X87_ENV);
static_assert(offsetof(CallFrame, xinuse_after) == CF_XINUSE_AFTER);
static_assert(offsetof(CallFrame, use_avx) == CF_USE_AVX);
static_assert(offsetof(CallFrame, read_xinuse) == CF_READ_XINUSE);
static_assert(offsetof(CallFrame, checker_sp) == CF_CHECKER_SP);
static_assert(offsetof(CallFrame, single_step) == CF_SINGLE_STEP);
static_assert(offsetof(CallFrame, canaries_at) == CF_CANARIES_AT);
static_assert(offsetof(CallFrame, xmm_seeds) == CF_XMM_SEEDS);
static_assert(offsetof(CallFrame, xmm_after) == CF_XMM_AFTER);
static_assert(sizeof(CallFrame) == CF_SIZE);

}  // namespace

extern "C" {
void searchcheck_checked_call(CallFrame *frame);
extern const char searchcheck_abi_registers[][4];
extern const int32_t searchcheck_abi_saved_count;
extern const int32_t searchcheck_abi_wide_arguments;
extern const int32_t searchcheck_abi_saved_xmm_count;
extern const int32_t searchcheck_abi_shadow_bytes;
extern const int32_t searchcheck_abi_red_zone;
}

namespace {

constexpr uint64_t kDirectionFlag = 1u << 10;
constexpr uint64_t kAlignmentCheckFlag = 1u << 18;
// MXCSR's control bits (DAZ, the exception masks, rounding, FZ); the low six are the sticky
// exception flags, which a call may set.
constexpr uint32_t kMxcsrControl = 0xFFC0;
constexpr uint16_t kX87AllEmpty = 0xFFFF;
// XGETBV(1)'s state components whose use a vzeroupper ends: the upper halves of YMM0-15 and
// of ZMM0-15. ZMM16-31 (bit 7) are no part of the SSE/AVX transition and are left alone.
constexpr uint64_t kUpperVectorState = (1u << 2) | (1u << 6);
// xmm0-xmm15: an ABI's callee-saved XMM registers are the last of them.
constexpr int kVectorRegisters = 16;

struct VectorSupport {
    bool use_avx = false;
    bool read_xinuse = false;
};

VectorSupport DetectVectorSupport() {
    VectorSupport v;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) {
        return v;
    }
    uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    v.use_avx = (ecx & bit_AVX) != 0 && (low & 6u) == 6u;
    if (__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) != 0) {
        v.read_xinuse = (eax & (1u << 2)) != 0;
    }
    return v;
}

// Fresh values for each call: xorshift64, seeded once per process.
uint64_t NextRandom() {
    static uint64_t state = 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&state);
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// A word of the ABI's width: 64 bits on x86-64, the low 32 on i386.
uint64_t Word(uint64_t value) {
    return sizeof(void *) == 8 ? value : value & 0xFFFFFFFFu;
}

uint64_t Address(const void *p) {
    return reinterpret_cast<uintptr_t>(p);
}

int64_t AddressResult(uint64_t returned, const char *source) {
    const auto address = static_cast<uintptr_t>(returned);
    if (address == 0) {
        return kNullResult;
    }
    return static_cast<int64_t>(static_cast<intptr_t>(address - Address(source)));
}

bool g_callee_pops = false;

CallCheck Judge(const CallFrame &f) {
    for (int i = 0; i < searchcheck_abi_saved_count; ++i) {
        if (Word(f.after[i]) != Word(f.seeds[i])) {
            return {CallFault::Register, i, static_cast<int64_t>(f.seeds[i]),
                    static_cast<int64_t>(f.after[i]), 0};
        }
    }
    // The callee-saved XMM registers are the last ones, up to xmm15: the first changed half.
    for (int i = 0; i < searchcheck_abi_saved_xmm_count; ++i) {
        for (int half = 0; half < 2; ++half) {
            if (f.xmm_after[i][half] != f.xmm_seeds[i][half]) {
                return {CallFault::VectorRegister,
                        kVectorRegisters - searchcheck_abi_saved_xmm_count + i,
                        static_cast<int64_t>(f.xmm_seeds[i][half]),
                        static_cast<int64_t>(f.xmm_after[i][half]), 64 * half};
            }
        }
    }
    // The bytes of the stack arguments, for the message where --call tells the two ways apart:
    // negative when the routine was to remove them.
    const auto argument_bytes = static_cast<int32_t>(sizeof(void *) * f.nargs);
    const uint64_t popped = g_callee_pops ? static_cast<uint64_t>(argument_bytes) : 0;
    if (Word(f.sp_after) != Word(f.sp_before + popped)) {
        const int32_t detail = !HasCallOption() ? 0
                               : g_callee_pops  ? -argument_bytes
                                                : argument_bytes;
        return {CallFault::StackPointer, detail, static_cast<int64_t>(Word(f.sp_before)),
                static_cast<int64_t>(Word(f.sp_after)), 0};
    }
    if (f.canary_bad != 0) {
        // The canary's distance from the return address (64-bit ABIs) or from the end of the
        // arguments (i386), in bytes.
        const uint64_t canary = f.canaries_at + sizeof(void *) * (f.canary_bad - 1);
        const uint64_t from =
            sizeof(void *) == 8 ? f.sp_before - 8 : f.sp_before + sizeof(void *) * f.nargs;
        return {CallFault::CallerFrame, 0, 0, 0, static_cast<int64_t>(Word(canary - from))};
    }
    if ((f.flags_after & kDirectionFlag) != 0) {
        return {CallFault::DirectionFlag, 0, 0, 0, 0};
    }
    if ((f.flags_after & kAlignmentCheckFlag) != 0) {
        return {CallFault::AlignmentCheck, 0, 0, 0, 0};
    }
    if (((f.mxcsr_before ^ f.mxcsr_after) & kMxcsrControl) != 0) {
        return {CallFault::Mxcsr, 0, f.mxcsr_before, f.mxcsr_after, 0};
    }
    if (f.fcw_before != f.fcw_after) {
        return {CallFault::X87Control, 0, f.fcw_before, f.fcw_after, 0};
    }
    const uint16_t tags = static_cast<uint16_t>(f.x87_env[8] | f.x87_env[9] << 8);
    if (tags != kX87AllEmpty) {
        return {CallFault::X87Stack, 0, tags, 0, 0};
    }
    if (f.read_xinuse != 0 && (f.xinuse_after & kUpperVectorState) != 0) {
        return {CallFault::UpperState, 0, static_cast<int64_t>(f.xinuse_after), 0, 0};
    }
    return {};
}

}  // namespace

CheckedOutcome CheckedCall(routines::Convention convention, void (*function)(),
                           const routines::Search &s, CallStress stress) {
    const bool junk_upper_halves = stress == CallStress::JunkUpperHalves;
    static const VectorSupport vectors = DetectVectorSupport();
    static CallFrame frame;
    frame = CallFrame{};
    frame.function = Address(reinterpret_cast<const void *>(function));
    frame.use_avx = vectors.use_avx;
    frame.read_xinuse = vectors.read_xinuse && vectors.use_avx;
    frame.junk = Word(NextRandom());
    for (uint64_t &seed : frame.seeds) {
        seed = Word(NextRandom());
    }
    for (auto &xmm : frame.xmm_seeds) {
        xmm[0] = NextRandom();
        xmm[1] = NextRandom();
    }
    for (uint64_t &arg : frame.args) {
        arg = Word(NextRandom());  // a parameter the routine does not take holds junk
    }
    // A 32-bit argument: its value, with junk above it when asked.
    const auto narrow = [&](int32_t value) {
        const uint64_t low = static_cast<uint32_t>(value);
        return junk_upper_halves ? Word((NextRandom() << 32) | low) : low;
    };
    switch (convention) {
        case routines::Convention::InstrQV:
            frame.args[0] = narrow(1);
            frame.args[1] = Address(s.text);
            frame.args[2] = Address(s.pattern);
            frame.args[3] = narrow(0);
            frame.nargs = 4;
            break;
        case routines::Convention::Strstr:
            frame.args[0] = Address(s.text);
            frame.args[1] = Address(s.pattern);
            frame.nargs = 2;
            break;
        case routines::Convention::Memmem:
            frame.args[0] = Address(s.text);
            frame.args[1] = s.length;
            frame.args[2] = Address(s.pattern);
            frame.args[3] = s.patternLength;
            frame.nargs = 4;
            break;
        default:
            // Not a convention searchcheck takes (--like): called plainly, unchecked.
            return {routines::InvokeAs(convention, function, s), {}};
    }
    if (stress == CallStress::SignalEachStep) {
        frame.single_step = 1;
        BeginSingleSteps();
    }
    // Taken after the trap handler is in place, compared before it goes: the routine's own
    // changes only.
    TakeProcessState();
    searchcheck_checked_call(&frame);
    const ProcessStateChange state = CompareProcessState();
    if (stress == CallStress::SignalEachStep) {
        EndSingleSteps();
    }
    CheckedOutcome outcome;
    outcome.result = convention == routines::Convention::InstrQV
                         ? static_cast<int64_t>(static_cast<uint32_t>(frame.result))
                         : AddressResult(frame.result, s.text);
    outcome.broke = Judge(frame);
    if (!outcome.broke && state) {
        outcome.broke = {CallFault::ProcessState, static_cast<int32_t>(state.change),
                         state.blocked ? 1 : 0, 0, state.signal};
    }
    return outcome;
}

void SetCalleePopsArguments(bool callee_pops) {
    g_callee_pops = callee_pops;
}

bool HasUpperHalves(routines::Convention convention) {
    return searchcheck_abi_wide_arguments != 0 && convention == routines::Convention::InstrQV;
}

int64_t CheckedForm(routines::Convention convention, int64_t expected) {
    const bool address =
        convention == routines::Convention::Strstr || convention == routines::Convention::Memmem;
    return address && expected == routines::kNoMatch ? kNullResult : expected;
}

const char *CalleeSavedName(int index) {
    return searchcheck_abi_registers[index];
}

const char *StackPointerName() {
    return searchcheck_abi_registers[searchcheck_abi_saved_count];
}

int ShadowSpaceBytes() {
    return searchcheck_abi_shadow_bytes;
}

int RedZoneBytes() {
    return searchcheck_abi_red_zone;
}
