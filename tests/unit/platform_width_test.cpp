// The build targets what its leg says: the pointer width named at configure time (4 on i386 and
// Windows i686, 8 on x86-64) is the one the compiled code has, and the routines' SSE2 is enabled
// on every target, 32-bit included, where the compiler does not assume it.
#include <gtest/gtest.h>

#include <cstdint>

#ifndef SEARCHBED_TARGET_POINTER_BYTES
#error "the build passes SEARCHBED_TARGET_POINTER_BYTES, the pointer width it targets"
#endif

namespace {

#ifdef __SSE2__
constexpr bool kSse2Enabled = true;
#else
constexpr bool kSse2Enabled = false;
#endif

TEST(PlatformWidth, PointersHaveTheWidthTheBuildTargets) {
    EXPECT_EQ(sizeof(void *), std::size_t{SEARCHBED_TARGET_POINTER_BYTES});
    EXPECT_EQ(sizeof(std::uintptr_t), std::size_t{SEARCHBED_TARGET_POINTER_BYTES});
}

TEST(PlatformWidth, Sse2IsEnabled) {
    EXPECT_TRUE(kSse2Enabled);
}

}  // namespace
