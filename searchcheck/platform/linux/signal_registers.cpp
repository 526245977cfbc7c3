// The general registers come from the context's gregs. The vector and opmask registers come from
// the floating-point state the kernel saves in the signal's frame: an FXSAVE image (on i386 after
// the 112 bytes of the old FSAVE header), the XMM registers at byte 160, and where the kernel
// saved the extended state (the magic number of its software-reserved bytes at 464), the XSAVE
// header at 512 and each component at the offset CPUID leaf 0xD gives (the frame has the
// standard, not the compacted, layout). A component the kernel saved but whose bit in the header's
// XSTATE_BV is clear is in its initial state: all zeros.
#include "platform/linux/signal_registers.h"

#include <cpuid.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kExtendedStateMagic = 0x46505853u;  // FP_XSTATE_MAGIC1
constexpr std::size_t kSoftwareBytes = 464;
constexpr std::size_t kXsaveHeader = 512;
constexpr std::size_t kXmmBytes = 160;
constexpr unsigned kAvxComponent = 2;     // the upper halves of YMM0-15
constexpr unsigned kOpmaskComponent = 5;  // k0-k7
#if defined(__x86_64__)
constexpr int kVectorRegisters = 16;
#else
constexpr int kVectorRegisters = 8;
constexpr std::size_t kFsaveHeader = 112;
#endif

// The byte offset of an XSAVE component in the standard layout, 0 where the processor has none.
uint32_t ComponentOffset(unsigned component) {
    unsigned size = 0;
    unsigned offset = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid_count(0xD, component, &size, &offset, &ecx, &edx) == 0 || size == 0) {
        return 0;
    }
    return offset;
}
// Read once, before any signal: a handler makes no CPUID of its own (in a virtual machine each is
// a trip out of the guest).
const uint32_t g_avx_offset = ComponentOffset(kAvxComponent);
const uint32_t g_opmask_offset = ComponentOffset(kOpmaskComponent);

struct SavedState {
    const unsigned char *fxsave = nullptr;
    uint64_t saved = 0;   // the components the kernel saved (its software bytes' xfeatures)
    uint64_t in_use = 0;  // XSTATE_BV
    uint32_t size = 0;    // the whole XSAVE area's bytes
};

SavedState FindSavedState(const ucontext_t &context) {
    SavedState state;
    const auto *fpregs = reinterpret_cast<const unsigned char *>(context.uc_mcontext.fpregs);
    if (fpregs == nullptr) {
        return state;
    }
#if defined(__x86_64__)
    state.fxsave = fpregs;
#else
    uint16_t magic = 0;  // 0: an FXSAVE image follows the FSAVE header; 0xffff: none
    std::memcpy(&magic, fpregs + 110, sizeof magic);
    if (magic != 0) {
        return state;
    }
    state.fxsave = fpregs + kFsaveHeader;
#endif
    uint32_t magic1 = 0;
    std::memcpy(&magic1, state.fxsave + kSoftwareBytes, sizeof magic1);
    if (magic1 == kExtendedStateMagic) {
        std::memcpy(&state.saved, state.fxsave + kSoftwareBytes + 8, sizeof state.saved);
        std::memcpy(&state.size, state.fxsave + kSoftwareBytes + 16, sizeof state.size);
        std::memcpy(&state.in_use, state.fxsave + kXsaveHeader, sizeof state.in_use);
    }
    return state;
}

// The component's bytes in the frame, null where it is in its initial state; false where the
// frame does not hold it.
bool Component(const SavedState &state, unsigned component, uint32_t offset, std::size_t bytes,
               const unsigned char **at) {
    if ((state.saved >> component & 1) == 0 || offset == 0 || offset + bytes > state.size) {
        return false;
    }
    *at = (state.in_use >> component & 1) != 0 ? state.fxsave + offset : nullptr;
    return true;
}

}  // namespace

void ReadSignalRegisters(const ucontext_t &context, TrapRegisters *registers) {
    *registers = TrapRegisters{};
    const auto &g = context.uc_mcontext.gregs;
#if defined(__x86_64__)
    const int order[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                           REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    registers->instruction = static_cast<uintptr_t>(g[REG_RIP]);
#else
    const int order[8] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_UESP, REG_EBP, REG_ESI, REG_EDI};
    registers->instruction = static_cast<uintptr_t>(g[REG_EIP]);
#endif
    for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
        registers->general[i] = static_cast<uintptr_t>(g[order[i]]);
    }
    const SavedState state = FindSavedState(context);
    if (state.fxsave == nullptr) {
        return;
    }
    const unsigned char *upper = nullptr;
    if (Component(state, kAvxComponent, g_avx_offset, 16 * 16, &upper)) {
        for (int i = 0; i < kVectorRegisters; ++i) {
            std::memcpy(registers->vector[i], state.fxsave + kXmmBytes + 16 * i, 16);
            if (upper != nullptr) {
                std::memcpy(registers->vector[i] + 16, upper + 16 * i, 16);
            }
        }
        registers->vectors_known = true;
    }
    const unsigned char *opmask = nullptr;
    if (Component(state, kOpmaskComponent, g_opmask_offset, sizeof registers->opmask, &opmask)) {
        if (opmask != nullptr) {
            std::memcpy(registers->opmask, opmask, sizeof registers->opmask);
        }
        registers->opmask_known = true;
    }
}
