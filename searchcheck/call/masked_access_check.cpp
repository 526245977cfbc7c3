// The check loads 64 bytes with vmovdqu8 under an opmask (AVX-512BW, where the processor and the
// system run it; else 32 bytes with vpmaskmovd, AVX2): a watched byte under a zero mask bit must
// be no hit, and the same byte under a set one a hit. A platform whose traps give no registers,
// or whose context lacks the opmask registers, fails the first, and is named.
#include "call/masked_access_check.h"

#include <cstdint>

#include "call/masked_access.h"

namespace {

constexpr int kWatched = 40;  // the watched byte's offset in the loaded block

// In assembly, so that the load is exactly the instruction the judge decodes.
__attribute__((target("avx512bw"), noinline)) void Avx512Load(const char *block,
                                                              bool include_watched) {
    const uint64_t mask = include_watched ? ~uint64_t{0} : (uint64_t{1} << kWatched) - 1;
    __asm__ volatile(
        "kmovq %0, %%k1\n\t"
        "vmovdqu8 (%1), %%zmm0%{%%k1%}%{z%}\n\t"
        "vzeroupper"
        :
        : "m"(mask), "r"(block)
        : "k1", "xmm0", "memory");
}

__attribute__((noinline)) void Avx2Load(const char *block, bool include_watched) {
    // The dwords of bytes 16 to 47, their sign bits the mask: all, or those before the watched
    // byte's.
    alignas(32) int32_t mask[8];
    for (int i = 0; i < 8; ++i) {
        mask[i] = include_watched || 16 + 4 * i + 4 <= kWatched ? -1 : 0;
    }
    __asm__ volatile(
        "vmovdqu %0, %%ymm1\n\t"
        "vpmaskmovd 16(%1), %%ymm1, %%ymm0\n\t"
        "vzeroupper"
        :
        : "m"(mask), "r"(block)
        : "xmm0", "xmm1", "memory");
}

// Whether the watched byte was hit by a load with or without its element.
bool HitBy(Watchpoints &watch, const char *block, bool avx512, bool include_watched) {
    const void *const aim[Watchpoints::kMaxSlots] = {block + kWatched, nullptr, nullptr, nullptr};
    if (!watch.Aim(aim)) {
        return true;
    }
    watch.Start();
    if (avx512) {
        Avx512Load(block, include_watched);
    } else {
        Avx2Load(block, include_watched);
    }
    watch.Stop();
    return watch.Hit(0);
}

}  // namespace

std::string MaskedAccessNote(Watchpoints &watch) {
    if (!watch.JudgeBy(TouchedByte)) {
        return "; a watchpoint's trap gives no registers here, so a masked load counts as a read "
               "of its whole operand";
    }
    const bool avx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    if (!avx512 && !__builtin_cpu_supports("avx2")) {
        return "";  // no masked loads here
    }
    alignas(64) static char block[64];
    const bool masked_out_hit = HitBy(watch, block, avx512, false);
    const bool masked_in_hit = HitBy(watch, block, avx512, true);
    if (masked_in_hit && !masked_out_hit) {
        return "; the masked-out elements of a masked load (AVX-512, vmaskmov) and prefetches are "
               "not counted as reads";
    }
    if (avx512 && masked_in_hit) {
        return "; the opmask registers are not in the context of a watchpoint's trap here, so an "
               "AVX-512 masked load counts as a read of its whole operand";
    }
    return "; a masked load counts as a read of its whole operand here (the registers at a "
           "watchpoint's trap did not show its mask)";
}
