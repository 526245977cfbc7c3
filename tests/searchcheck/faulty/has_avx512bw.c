/* Exits 0 when this processor and system run AVX-512BW and AVX-512VL code (the system saves the
 * opmask and ZMM state); otherwise prints why not and exits 1. */
#include <cpuid.h>
#include <stdint.h>
#include <stdio.h>

int main(void) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) {
        puts("this processor or system has no XSAVE, so no AVX-512");
        return 1;
    }
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) || !(ebx & bit_AVX512BW) ||
        !(ebx & bit_AVX512VL)) {
        puts("this processor has no AVX-512BW and AVX-512VL");
        return 1;
    }
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0xE6u) != 0xE6u) {
        puts("the system does not enable the AVX-512 state (opmask and ZMM registers)");
        return 1;
    }
    return 0;
}
