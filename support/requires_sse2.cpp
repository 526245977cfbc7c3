// The check that the processor has SSE2, made before any code of the program that may use it.
//
// Every other source of the tree is compiled with SSE2 (-msse2 on 32-bit x86; x86-64 always has
// it), and the compiler uses it wherever it sees fit: in the routines' compares, and in a copy or
// a zeroing of a struct anywhere else. A processor without SSE2 (a Pentium III, an Athlon XP)
// would end such a program with SIGILL at whichever of those instructions comes first. This file
// is compiled with neither SSE nor SSE2 (tested: its object holds no instruction on an XMM
// register) and its check is a constructor of the highest priority a program may use, which runs
// before the static initialisers of every other file of the program and before main. Where the
// processor lacks SSE2, it writes one line to standard error and ends the process with code 1,
// without running anything else of the program. The C library's own start-up, which runs before
// it, is built for the processors without SSE2.
//
// On x86-64 SSE2 is part of the architecture: the check compiles to nothing.
#include <cpuid.h>

#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__i386__)

constexpr unsigned kSse2Bit = 1u << 26;  // CPUID leaf 1, EDX

// False also for a processor without CPUID (__get_cpuid tests for it first), which has no SSE2.
bool ProcessorHasSse2() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & kSse2Bit) != 0;
}

__attribute__((constructor(101))) void RequireSse2() {
    if (!ProcessorHasSse2()) {
        std::fputs(
            "this processor lacks SSE2, which the search routines need: "
            "nothing was run\n",
            stderr);
        std::_Exit(1);
    }
}

#endif

}  // namespace
