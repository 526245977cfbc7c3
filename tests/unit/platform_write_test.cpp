// The platform's write to standard output on every leg, Windows included: the bytes arrive as
// they were given (CR LF once, never CR CR LF; no text-mode translation of a lone LF or CR), a
// write larger than one system write goes out whole, and an empty write writes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform.h"
#include "stdout_capture.h"

namespace {

uint32_t Write(const std::string &bytes) {
    return PlatformWriteStdout(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// CR LF, a lone LF, a lone CR, the Ctrl+Z that ends a text-mode file on Windows, a NUL and 0xFF.
constexpr char kMixedBytes[] = "\r\n\nCycle counts:\r\n\t1\rx\n\x1a\x00\xff end";

TEST(PlatformWriteStdout, WritesLineEndsAndControlBytesUnchanged) {
    const std::string bytes(kMixedBytes, sizeof kMixedBytes - 1);
    uint32_t count = 0;
    const std::string written = CaptureStdout([&] { count = Write(bytes); });
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(count, bytes.size());
}

TEST(PlatformWriteStdout, WritesALargeBlockWholeAndNothingForAnEmptyOne) {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i % 10 == 9 ? '\n' : 'a' + i % 26);
    }
    uint32_t counts[2] = {99, 99};
    const std::string written = CaptureStdout([&] {
        counts[0] = Write(block);
        counts[1] = Write("");
    });
    EXPECT_TRUE(written == block) << "wrote " << written.size() << " bytes of " << block.size();
    EXPECT_EQ(counts[0], block.size());
    EXPECT_EQ(counts[1], 0u);
}

}  // namespace
