// The corpus blocks against the layout they must have: where each text starts, how long it is,
// what lies around it. The expected offsets and lengths are written out here on their own, so a
// mistake in the corpus definition that still builds is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "BenchCorpus.h"
#include "TestCorpus.h"
#include "mainstr_cases.h"
#include "mainstr_timings.h"
#include "routine_table.h"

namespace {

using enum CorpusLabel;

struct Expected {
    CorpusLabel label;
    std::size_t offset;
    std::size_t length;
};

constexpr Expected kLayout[] = {
    {SmPat1, 0, 1},        {SmPat2, 2, 2},         {SmPat3, 5, 3},        {SmPat4, 9, 4},
    {SmPat5, 14, 5},       {SmPat6, 20, 6},        {SmPat7, 27, 7},       {SmPat8, 35, 8},
    {SmPat9, 44, 9},       {SzTest1, 62, 47},      {SzMatch1, 110, 10},   {SmSrcA, 128, 44},
    {SmSrcADecoy, 173, 6}, {SmSrcUE, 199, 19},     {SmSrcU, 225, 61},     {SmSrcU2, 290, 50},
    {SmSrcU3, 355, 50},    {SmSrcU15, 431, 50},    {BigSrcA, 496, 650},   {BigSrcU, 1159, 650},
    {Mainstr, 1831, 2530}, {MainExtra1, 4362, 19}, {MainExtra2, 4382, 5}, {MainExtra3, 4388, 39},
    {TestSubE, 4428, 12},  {TestSubD, 4441, 5},    {TestSubX, 4447, 7},   {TestSubEx, 4455, 8},
    {TestSubDx, 4464, 8},  {TestSubXx, 4473, 8},   {SubExtra1, 4482, 9},  {SubExtra2, 4492, 43},
    {SubExtra3, 4536, 6},
};

std::string_view TextAt(const CorpusBlock &block, std::size_t offset) {
    return std::string_view(block.bytes + offset);
}

// Addresses compared as addresses (GoogleTest would print a char pointer as a string).
const void *Address(const char *p) {
    return p;
}

std::string_view Text(CorpusLabel label) {
    return std::string_view(CorpusText(label));
}

// 1-based position of the first occurrence, 0 for none.
std::size_t PositionOf(std::string_view pattern, std::string_view source) {
    const std::size_t at = source.find(pattern);
    return at == std::string_view::npos ? 0 : at + 1;
}

// The searches run on the corpus, the NUL of every text followed by what any row of the table of
// routines may read past it.
TEST(TestCorpus, LeavesAfterEachTextTheBytesEveryRoutineMayRead) {
    EXPECT_GE(kCorpusTrailingBytes, 1 + routines::LargestReadPastSource());
}

TEST(TestCorpus, IsOneAlignedBlockOf4560Bytes) {
    EXPECT_EQ(sizeof TestCorpus, 4560u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(TestCorpus.bytes) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(BenchCorpus.bytes) % 16, 0u);
}

TEST(TestCorpus, EveryTextLiesAtItsOffsetWithItsLength) {
    for (const Expected &e : kLayout) {
        const std::string_view name = kCorpusTexts[static_cast<std::size_t>(e.label)].name;
        EXPECT_EQ(Address(CorpusText(e.label)), Address(TestCorpus.bytes + e.offset)) << name;
        EXPECT_EQ(TextAt(TestCorpus, e.offset).size(), e.length) << name;
        // Every text is followed by at least 17 bytes of the block.
        EXPECT_LE(e.offset + e.length + 1 + 17, sizeof TestCorpus) << name;
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CorpusText(SmSrcA)) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CorpusText(BigSrcA)) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CorpusText(TestSubDx)) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CorpusText(SmSrcU15)) % 16, 15u);
}

// Between the texts lie only zero runs up to a 16-byte boundary and filler runs 1, 2, ..., k
// that end right before a text.
TEST(TestCorpus, GapsHoldOnlyZeroRunsAndFillers) {
    std::size_t gap_start = 0;
    for (const Expected &e : kLayout) {
        std::size_t i = gap_start;
        while (i < e.offset && TestCorpus.bytes[i] == 0) {
            ++i;
        }
        if (i > gap_start) {
            EXPECT_TRUE(i % 16 == 0 || i == e.offset) << "zero run before offset " << e.offset;
        }
        for (std::size_t k = 1; i < e.offset; ++i, ++k) {
            EXPECT_EQ(TestCorpus.bytes[i], static_cast<char>(k)) << "filler before " << e.offset;
        }
        gap_start = e.offset + e.length + 1;
    }
    for (std::size_t i = gap_start; i < sizeof TestCorpus; ++i) {
        EXPECT_EQ(TestCorpus.bytes[i], 0) << "final zero run at " << i;
    }
}

TEST(TestCorpus, TextsHoldWhatTheSearchesRelyOn) {
    // The SmPat patterns are the prefixes of "X67890123".
    const CorpusLabel pats[] = {SmPat1, SmPat2, SmPat3, SmPat4, SmPat5,
                                SmPat6, SmPat7, SmPat8, SmPat9};
    for (std::size_t n = 1; n <= 9; ++n) {
        EXPECT_EQ(Text(pats[n - 1]), std::string_view("X67890123").substr(0, n));
    }
    EXPECT_EQ(Text(SmSrcU3), Text(SmSrcU2));
    EXPECT_EQ(Text(SmSrcU15), Text(SmSrcU2));
    for (CorpusLabel source : {SmSrcU, SmSrcUE, SmSrcU2, SmSrcU3, SmSrcU15}) {
        EXPECT_EQ(PositionOf("X", Text(source)), 15u);
    }
    EXPECT_EQ(PositionOf("X678901", Text(SmSrcU)), 51u);
    EXPECT_EQ(PositionOf(Text(SzMatch1), Text(SzTest1)), 38u);
    EXPECT_EQ(Text(SzMatch1), "Here it is");
    // SmSrcA holds only lowercase "x"; "X67890" lies right after its NUL.
    EXPECT_EQ(PositionOf("X", Text(SmSrcA)), 0u);
    EXPECT_EQ(PositionOf("x6789", Text(SmSrcA)), 15u);
    EXPECT_EQ(Text(SmSrcADecoy), "X67890");
    EXPECT_EQ(Address(CorpusText(SmSrcADecoy)), Address(CorpusText(SmSrcA) + 45));
    // BigSrcA: "X" first at 615 followed by "6789?", again at 635.
    EXPECT_EQ(PositionOf("X6789?", Text(BigSrcA)), 615u);
    EXPECT_EQ(PositionOf("X678901234567890", Text(BigSrcA)), 635u);
    EXPECT_EQ(Text(BigSrcA).substr(0, 20), "12345678901234567890");
}

TEST(TestCorpus, BigSrcUDiffersFromBigSrcAInTwentyMarkedBytes) {
    const std::string_view a = Text(BigSrcA);
    const std::string_view u = Text(BigSrcU);
    ASSERT_EQ(a.size(), u.size());
    std::size_t differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != u[i]) {
            ++differences;
            EXPECT_EQ(static_cast<unsigned char>(u[i]), 0xAAu) << "position " << i + 1;
            EXPECT_EQ(a[i], '0') << "position " << i + 1;
            EXPECT_EQ((i + 1) % 30, 10u) << "position " << i + 1;
            // The marks fall on even offsets from a 16-byte boundary.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(u.data() + i) % 2, 0u);
        }
    }
    EXPECT_EQ(differences, 20u);
}

TEST(TestCorpus, MainstrHasItsBodyAndTail) {
    const std::string_view main = Text(Mainstr);
    EXPECT_EQ(main.size(), 2530u);
    EXPECT_EQ(sMain, 2394);
    const std::string_view body = main.substr(0, 2394);
    const std::string_view unit = body.substr(0, 171);
    EXPECT_EQ(unit.substr(0, 8), "The time");
    EXPECT_EQ(unit.substr(165), "wongs ");
    for (std::size_t copy = 0; copy < 14; ++copy) {
        EXPECT_EQ(body.substr(copy * 171, 171), unit) << "copy " << copy;
    }
    EXPECT_EQ(body.find('X'), std::string_view::npos);
    EXPECT_EQ(body.find("wings"), std::string_view::npos);
    for (const MainstrCase &timed : kMainstrCases) {
        EXPECT_EQ(PositionOf(Text(timed.pattern), main), timed.position);
        EXPECT_EQ(PositionOf(Text(timed.eightByteForm), main), timed.position);
        EXPECT_EQ(Text(timed.eightByteForm).size(), std::size_t{kTimedPatternLength});
    }
    EXPECT_EQ(Text(MainExtra1), "skyxxxxxxxxxxxwings");
    EXPECT_EQ(Address(CorpusText(MainExtra1)), Address(CorpusText(Mainstr) + 2531));
    EXPECT_EQ(Text(TestSubXx), "e wings ");
}

// searchbench's block: the same bytes but for its two changed sources.
TEST(BenchCorpus, ChangesOnlySmSrcAAndSmSrcU) {
    const std::string_view a = TextAt(BenchCorpus, 128);
    const std::string_view u = TextAt(BenchCorpus, 225);
    EXPECT_EQ(a, "12345678901234X6789?12345678901234X678901234567890");
    EXPECT_EQ(u, Text(SmSrcU2));
    EXPECT_EQ(Address(BenchCorpusText(SmSrcA)), Address(BenchCorpus.bytes + 128));
    EXPECT_EQ(Address(BenchCorpusText(SmSrcU)), Address(BenchCorpus.bytes + 225));
    // Zeros after each changed text up to the next boundary.
    for (std::size_t i = 128 + 51; i < 192; ++i)
        EXPECT_EQ(BenchCorpus.bytes[i], 0) << i;
    for (std::size_t i = 225 + 51; i < 288; ++i)
        EXPECT_EQ(BenchCorpus.bytes[i], 0) << i;
    // Everything outside offsets 128..191 and 224..287 is searchbed's.
    for (std::size_t i = 0; i < sizeof BenchCorpus; ++i) {
        if ((i >= 128 && i < 192) || (i >= 225 && i < 288))
            continue;
        EXPECT_EQ(BenchCorpus.bytes[i], TestCorpus.bytes[i]) << "offset " << i;
    }
}

}  // namespace
