// The general registers and the XMM registers are the CONTEXT's own (the XMM ones in its FXSAVE
// image, ExtendedRegisters on 32-bit Windows). The upper halves of the YMM registers and the
// opmask registers are extended state, there only where the context carries it (CONTEXT_XSTATE,
// found with LocateXStateFeature); a feature whose bit GetXStateFeaturesMask leaves clear is in
// its initial state, all zeros. A system that hands exceptions no extended state (Wine, for the
// opmask registers) leaves them unknown.
#include "platform/win32/context_registers.h"

#include <cstring>

namespace {

// The context's extended state flag, which not every MinGW winnt.h defines: the architecture's
// context bits and 0x40.
#if defined(_WIN64)
constexpr DWORD kContextXstate = 0x00100040;
#else
constexpr DWORD kContextXstate = 0x00010040;
#endif

constexpr DWORD kAvxFeature = 2;     // XSTATE_AVX: the upper halves of YMM0-15
constexpr DWORD kOpmaskFeature = 5;  // XSTATE_AVX512_KMASK: k0-k7

// The feature's bytes in the context, null when in its initial state; false when the context
// does not hold it.
bool Feature(CONTEXT &context, DWORD feature, DWORD bytes, const unsigned char **at) {
    if ((context.ContextFlags & kContextXstate) != kContextXstate) {
        return false;
    }
    DWORD64 in_use = 0;
    if (!GetXStateFeaturesMask(&context, &in_use)) {
        return false;
    }
    DWORD length = 0;
    const void *data = LocateXStateFeature(&context, feature, &length);
    if (data == nullptr || length < bytes) {
        return false;
    }
    *at = (in_use >> feature & 1) != 0 ? static_cast<const unsigned char *>(data) : nullptr;
    return true;
}

}  // namespace

void ReadContextRegisters(CONTEXT &context, TrapRegisters *registers) {
    *registers = TrapRegisters{};
#if defined(_WIN64)
    const DWORD64 general[16] = {context.Rax, context.Rcx, context.Rdx, context.Rbx,
                                 context.Rsp, context.Rbp, context.Rsi, context.Rdi,
                                 context.R8,  context.R9,  context.R10, context.R11,
                                 context.R12, context.R13, context.R14, context.R15};
    registers->instruction = static_cast<uintptr_t>(context.Rip);
    const auto *xmm = reinterpret_cast<const unsigned char *>(&context.FltSave.XmmRegisters[0]);
    const bool xmm_saved =
        (context.ContextFlags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT;
    constexpr int kVectorRegisters = 16;
#else
    const DWORD general[8] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                              context.Esp, context.Ebp, context.Esi, context.Edi};
    registers->instruction = static_cast<uintptr_t>(context.Eip);
    const auto *xmm = reinterpret_cast<const unsigned char *>(context.ExtendedRegisters) + 160;
    const bool xmm_saved =
        (context.ContextFlags & CONTEXT_EXTENDED_REGISTERS) == CONTEXT_EXTENDED_REGISTERS;
    constexpr int kVectorRegisters = 8;
#endif
    for (std::size_t i = 0; i < sizeof general / sizeof general[0]; ++i) {
        registers->general[i] = static_cast<uintptr_t>(general[i]);
    }
    const unsigned char *upper = nullptr;
    if (xmm_saved && Feature(context, kAvxFeature, 16 * kVectorRegisters, &upper)) {
        for (int i = 0; i < kVectorRegisters; ++i) {
            std::memcpy(registers->vector[i], xmm + 16 * i, 16);
            if (upper != nullptr) {
                std::memcpy(registers->vector[i] + 16, upper + 16 * i, 16);
            }
        }
        registers->vectors_known = true;
    }
    const unsigned char *opmask = nullptr;
    if (Feature(context, kOpmaskFeature, sizeof registers->opmask, &opmask)) {
        if (opmask != nullptr) {
            std::memcpy(registers->opmask, opmask, sizeof registers->opmask);
        }
        registers->opmask_known = true;
    }
}
