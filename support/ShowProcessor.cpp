// The processor banner: brand text and SSE level, from CPUID.
#include "ShowProcessor.h"

#include <cstring>

#include "console.h"
#include "cpu.h"
#include "write_decimal.h"

namespace {

constexpr uint32_t kExtendedLeaves = 0x80000000u;
constexpr uint32_t kBrandLeaves[] = {0x80000002u, 0x80000003u, 0x80000004u};
constexpr uint32_t kFeatureLeaf = 1;

constexpr uint32_t kSseBit = 1u << 25;   // leaf 1, EDX
constexpr uint32_t kSse2Bit = 1u << 26;  // leaf 1, EDX
constexpr uint32_t kSse3Bit = 1u << 0;   // leaf 1, ECX
constexpr uint32_t kSsse3Bit = 1u << 9;  // leaf 1, ECX

// The brand text is laid into this many bytes, zero beyond the 48 of the brand string: its text
// always ends by byte 48, and TextLength's reads past the NUL stay inside.
constexpr std::size_t kBrandBufferSize = 80;
static_assert(kBrandBufferSize >= sizeof(CpuIdentity::brand) + 1 + kTextReadSlack);

}  // namespace

CpuIdentity ReadCpuIdentity() {
    CpuIdentity identity = {};
    if (Cpuid(kExtendedLeaves).eax >= kBrandLeaves[2]) {
        char *at = identity.brand;
        for (uint32_t leaf : kBrandLeaves) {
            const CpuidResult r = Cpuid(leaf);
            const uint32_t words[] = {r.eax, r.ebx, r.ecx, r.edx};
            std::memcpy(at, words, sizeof words);
            at += sizeof words;
        }
    }
    const CpuidResult features = Cpuid(kFeatureLeaf);
    identity.features_ecx = features.ecx;
    identity.features_edx = features.edx;
    return identity;
}

uint32_t SseLevel(const CpuIdentity &identity) {
    const bool flags[] = {
        (identity.features_edx & kSseBit) != 0,
        (identity.features_edx & kSse2Bit) != 0,
        (identity.features_ecx & kSse3Bit) != 0,
        (identity.features_ecx & kSsse3Bit) != 0,
    };
    uint32_t level = 0;
    for (bool set : flags) {
        level += set ? 1 : 0;
    }
    return level;
}

uint32_t WriteProcessorBanner(const CpuIdentity &identity, int32_t print_flag) {
    const uint32_t level = SseLevel(identity);
    if (print_flag == 1) {
        char brand[kBrandBufferSize] = {};
        std::memcpy(brand, identity.brand, sizeof identity.brand);
        const char *text = brand;
        while (*text == ' ') {
            ++text;
        }
        WriteText(text);
        if (level != 0) {
            static char level_text[kNumberTextSize];
            WriteText(" (SSE"_text);
            WriteDecimal(static_cast<int32_t>(level), level_text);
            WriteText(")\r\n"_text);
        }
    }
    return level;
}

uint32_t ShowProcessor(int32_t print_flag) {
    return WriteProcessorBanner(ReadCpuIdentity(), print_flag);
}
