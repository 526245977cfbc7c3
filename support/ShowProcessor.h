#ifndef SUPPORT_SHOWPROCESSOR_H
#define SUPPORT_SHOWPROCESSOR_H

#include <cstdint>

// What the banner reports of the processor: the 48 bytes of the brand string (CPUID leaves
// 0x80000002 to 0x80000004, 16 bytes each, in that order; all zero where the processor lacks
// those leaves) and the two feature words of CPUID leaf 1.
struct CpuIdentity {
    char brand[48];
    uint32_t features_ecx;  // SSE3 is bit 0, SSSE3 bit 9
    uint32_t features_edx;  // SSE is bit 25, SSE2 bit 26
};

// Reads the identity from the processor. The brand leaves are read only when CPUID 0x80000000
// reports them; otherwise the brand stays empty.
CpuIdentity ReadCpuIdentity();

// The SSE level: how many of SSE, SSE2, SSE3 and SSSE3 the identity's flags set (0 to 4).
uint32_t SseLevel(const CpuIdentity &identity);

// When print_flag is exactly 1, writes the brand text without its leading spaces (byte 32 only)
// up to its first NUL, and, when the level is not 0, " (SSE", the level and ")\r\n"; any other
// print_flag writes nothing. Returns the SSE level.
uint32_t WriteProcessorBanner(const CpuIdentity &identity, int32_t print_flag);

// The banner of this processor: WriteProcessorBanner(ReadCpuIdentity(), print_flag).
uint32_t ShowProcessor(int32_t print_flag);

#endif
