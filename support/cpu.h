#ifndef SUPPORT_CPU_H
#define SUPPORT_CPU_H

// The processor instructions that the programs use, through the compiler's intrinsics: CPUID for
// identification and as a serialising instruction, RDTSC for the time-stamp counter.

#include <cpuid.h>
#include <x86intrin.h>

#include <cstdint>

struct CpuidResult {
    uint32_t eax, ebx, ecx, edx;
};

inline CpuidResult Cpuid(uint32_t leaf) {
    CpuidResult r;
    __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// CPUID leaf 0 for its serialising effect only: every earlier instruction completes before any
// later one starts, so a following time-stamp read is not moved ahead of the measured work.
// Written as volatile asm of its own: Clang's __cpuid is not volatile, so with its outputs unused
// the compiler would drop the instruction. The memory clobber keeps the compiler from moving
// memory accesses across it.
inline void SerialiseExecution() {
    uint32_t eax = 0, ebx, ecx, edx;
    asm volatile("cpuid" : "+a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : : "memory");
}

inline uint64_t ReadTimeStampCounter() {
    return __rdtsc();
}

#endif
