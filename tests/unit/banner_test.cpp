// The processor banner, formatted from a given identity, and on this processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ShowProcessor.h"
#include "stdout_capture.h"

namespace {

constexpr uint32_t kSse = 1u << 25, kSse2 = 1u << 26;  // EDX
constexpr uint32_t kSse3 = 1u << 0, kSsse3 = 1u << 9;  // ECX

CpuIdentity Identity(const char *brand, uint32_t ecx, uint32_t edx) {
    CpuIdentity identity = {};
    std::memcpy(identity.brand, brand, std::min(std::strlen(brand), sizeof identity.brand));
    identity.features_ecx = ecx;
    identity.features_edx = edx;
    return identity;
}

TEST(ProcessorBanner, WritesTheBrandWithoutLeadingSpacesAndTheLevel) {
    const struct {
        const char *brand;
        uint32_t ecx, edx;
        uint32_t level;
        const char *written;
    } cases[] = {
        {"Intel(R) Core(TM) i7", kSse3 | kSsse3, kSse | kSse2, 4,
         "Intel(R) Core(TM) i7 (SSE4)\r\n"},
        {"      AMD  EPYC 7B13   ", kSse3 | kSsse3 | ~0u, kSse | kSse2, 4,
         "AMD  EPYC 7B13    (SSE4)\r\n"},
        {"Old One", 0, kSse | kSse2, 2, "Old One (SSE2)\r\n"},
        {"Count", kSse3 | kSsse3, 0, 2, "Count (SSE2)\r\n"},      // a count, not the highest
        {"Bare", 0, 0, 0, "Bare"},                                // no line end at level 0
        {"", kSse3, kSse | kSse2, 3, " (SSE3)\r\n"},              // no brand leaves: no brand text
        {"\t Tab first", 0, kSse, 1, "\t Tab first (SSE1)\r\n"},  // only byte 32 is skipped
        {"123456789012345678901234567890123456789012345678", 0, kSse, 1,  // 48 bytes, no NUL
         "123456789012345678901234567890123456789012345678 (SSE1)\r\n"},
    };
    for (const auto &c : cases) {
        const CpuIdentity identity = Identity(c.brand, c.ecx, c.edx);
        uint32_t level = 99;
        const std::string written =
            CaptureStdout([&] { level = WriteProcessorBanner(identity, 1); });
        EXPECT_EQ(written, c.written) << c.brand;
        EXPECT_EQ(level, c.level) << c.brand;
        EXPECT_EQ(SseLevel(identity), c.level) << c.brand;
    }
}

TEST(ProcessorBanner, IsSilentForAnyPrintFlagButOne) {
    const CpuIdentity identity = Identity("  Brand ", kSse3 | kSsse3, kSse | kSse2);
    for (int32_t flag : {0, 2, -1, 0x101}) {
        uint32_t level = 99;
        const std::string written =
            CaptureStdout([&] { level = WriteProcessorBanner(identity, flag); });
        EXPECT_EQ(written, "") << "flag " << flag;
        EXPECT_EQ(level, 4u) << "flag " << flag;
    }
}

TEST(ShowProcessor, DescribesThisProcessor) {
    const CpuIdentity identity = ReadCpuIdentity();
    const uint32_t level = SseLevel(identity);
    EXPECT_GE(level, 2u) << "the routines need SSE2";
    std::string silent;
    uint32_t silent_level = 99;
    silent = CaptureStdout([&] { silent_level = ShowProcessor(0); });
    EXPECT_EQ(silent, "");
    EXPECT_EQ(silent_level, level);

    const std::string written = CaptureStdout([] { ShowProcessor(1); });
    const std::string tail = " (SSE" + std::to_string(level) + ")\r\n";
    EXPECT_TRUE(written.ends_with(tail)) << written;
    // A processor without a brand string (QEMU's Pentium III, or one without the brand leaves)
    // shows the level alone, from its leading space; any other shows its brand first.
    const std::string brand(identity.brand,
                            std::find(std::begin(identity.brand), std::end(identity.brand), '\0'));
    if (brand.find_first_not_of(' ') == std::string::npos) {
        EXPECT_EQ(written, tail);
    } else {
        EXPECT_FALSE(written.starts_with(' ')) << written;
    }
    EXPECT_EQ(written.find('\0'), std::string::npos);
}

}  // namespace
