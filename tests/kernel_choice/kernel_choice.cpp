// kernel_choice EXPECTED: calls MemRarePair, then exits 0 when the kernel it called is EXPECTED
// (sse2, avx2, avx512, avx512vbmi, or "widest": the widest that this processor runs), 1 when it
// is another, and 77 (a skip) when EXPECTED is a kernel this processor or its operating system
// does not run. Its tests set SEARCHLIB_MEMRAREPAIR_KERNEL in its environment; what the choice
// must be is worked out here from that and from the processor's own CPUID and XGETBV, read by
// this program and not by the library, so that a choice of a kernel the processor lacks (or of a
// narrower one than it runs) fails here also where the library's reading of the processor is
// what went wrong. Run on the developers' machine and under emulated processors.
#include <cpuid.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rare_pair.h"
#include "searchlib.h"

namespace {

using rare_pair::Kernel;

constexpr int kSkip = 77;

// What a kernel needs of the processor and the operating system: feature bits of CPUID leaf 1
// (ECX) and leaf 7 subleaf 0 (EBX, ECX), and the state components the system saves (XCR0).
struct Needs {
    Kernel kernel;
    uint32_t leaf1_ecx;
    uint32_t leaf7_ebx;
    uint32_t leaf7_ecx;
    uint64_t saved_state;
};

constexpr uint32_t kOsxsave = 1u << 27;    // leaf 1 ECX: XGETBV may be used
constexpr uint32_t kAvx = 1u << 28;        // leaf 1 ECX
constexpr uint32_t kAvx2 = 1u << 5;        // leaf 7 EBX
constexpr uint32_t kAvx512f = 1u << 16;    // leaf 7 EBX
constexpr uint32_t kAvx512bw = 1u << 30;   // leaf 7 EBX
constexpr uint32_t kAvx512vbmi = 1u << 1;  // leaf 7 ECX
constexpr uint64_t kYmmState = 0x6;        // SSE and AVX state
constexpr uint64_t kZmmState = 0xE6;       // and the opmask and both halves of the ZMM state

// Narrowest first, as rare_pair::kKernels.
constexpr Needs kNeeds[] = {
    {Kernel::SSE2, 0, 0, 0, 0},
    {Kernel::AVX2, kOsxsave | kAvx, kAvx2, 0, kYmmState},
    {Kernel::AVX512, kOsxsave | kAvx, kAvx2 | kAvx512f | kAvx512bw, 0, kZmmState},
    {Kernel::AVX512VBMI, kOsxsave | kAvx, kAvx2 | kAvx512f | kAvx512bw, kAvx512vbmi, kZmmState},
};

struct Processor {
    uint32_t leaf1_ecx = 0;
    uint32_t leaf7_ebx = 0;
    uint32_t leaf7_ecx = 0;
    uint64_t saved_state = 0;
};

Processor ReadProcessor() {
    Processor p;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return p;
    }
    p.leaf1_ecx = ecx;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        p.leaf7_ebx = ebx;
        p.leaf7_ecx = ecx;
    }
    if ((p.leaf1_ecx & kOsxsave) != 0) {
        uint32_t low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        p.saved_state = (static_cast<uint64_t>(high) << 32) | low;
    }
    return p;
}

bool Runs(const Processor &p, Kernel kernel) {
    for (const Needs &needs : kNeeds) {
        if (needs.kernel == kernel) {
            return (p.leaf1_ecx & needs.leaf1_ecx) == needs.leaf1_ecx &&
                   (p.leaf7_ebx & needs.leaf7_ebx) == needs.leaf7_ebx &&
                   (p.leaf7_ecx & needs.leaf7_ecx) == needs.leaf7_ecx &&
                   (p.saved_state & needs.saved_state) == needs.saved_state;
        }
    }
    return false;
}

Kernel Widest(const Processor &p) {
    Kernel widest = Kernel::SSE2;
    for (const Needs &needs : kNeeds) {
        widest = Runs(p, needs.kernel) ? needs.kernel : widest;
    }
    return widest;
}

// The kernel of that name; false for no kernel's name (or none).
bool Named(const char *name, Kernel *kernel) {
    for (const Kernel k : rare_pair::kKernels) {
        if (name != nullptr && std::strcmp(name, rare_pair::KernelName(k)) == 0) {
            *kernel = k;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernel_choice sse2|avx2|avx512|avx512vbmi|widest\n");
        return 2;
    }
    const Processor processor = ReadProcessor();
    std::printf("this processor runs:");
    for (const Needs &needs : kNeeds) {
        if (Runs(processor, needs.kernel)) {
            std::printf(" %s", rare_pair::KernelName(needs.kernel));
        }
    }
    std::printf("\n");

    Kernel expected = Widest(processor);
    if (std::strcmp(argv[1], "widest") != 0) {
        if (!Named(argv[1], &expected)) {
            std::fprintf(stderr, "kernel_choice: no kernel %s\n", argv[1]);
            return 2;
        }
        if (!Runs(processor, expected)) {
            std::printf("skipped: this processor or its operating system does not run %s\n",
                        argv[1]);
            return kSkip;
        }
    }
    // The rule of the choice: the kernel named where it runs, else the widest that runs.
    const char *asked = std::getenv("SEARCHLIB_MEMRAREPAIR_KERNEL");
    Kernel ruled = Widest(processor);
    Kernel named = Kernel::SSE2;
    if (Named(asked, &named) && Runs(processor, named)) {
        ruled = named;
    }
    if (ruled != expected) {
        std::printf(
            "the test asks for %s, but with SEARCHLIB_MEMRAREPAIR_KERNEL=%s this "
            "processor should get %s\n",
            rare_pair::KernelName(expected), asked == nullptr ? "(unset)" : asked,
            rare_pair::KernelName(ruled));
        return 1;
    }

    const char hay[] = "a needle in a haystack";
    if (MemRarePair(hay, sizeof hay - 1, "needle", 6) != hay + 2) {
        std::printf("MemRarePair did not find the needle at 2\n");
        return 1;
    }
    const Kernel chosen = rare_pair::ChosenKernel();
    std::printf("MemRarePair calls the %s kernel (expected %s)\n", rare_pair::KernelName(chosen),
                rare_pair::KernelName(expected));
    return chosen == expected ? 0 : 1;
}
