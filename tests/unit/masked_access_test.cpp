// The judge of the instruction a data watchpoint trapped after: each row one instruction's bytes
// (as the assembler encodes it; registers that both x86-64 and i386 have, so the bytes mean the
// same in either), the registers at the trap, and a watched byte at an offset from the operand's
// address: touched or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "searchcheck/call/masked_access.h"

namespace {

constexpr int kAx = 0, kDx = 2, kBx = 3, kSi = 6, kDi = 7;

// Where a row's mask is: an opmask register, or the sign bits of a vector register's dwords.
struct Mask {
    int opmask = 0;
    uint64_t bits = 0;
    int vector = -1;
};
Mask Opmask(int k, uint64_t bits) {
    return {k, bits, -1};
}
Mask DwordSigns(int vector, uint64_t bits) {
    return {0, bits, vector};
}

struct Row {
    const char *what;
    std::vector<unsigned char> code;
    int base;        // the register that holds the operand's base address
    int64_t offset;  // the operand's address from it (displacement and index)
    Mask mask;
    int64_t byte;  // the watched byte, from the operand's address
    bool touched;
};

// 32 bytes that do not cross a page, where an instruction is laid (the judge decodes no
// instruction that starts in an earlier page than its end).
unsigned char *CodeBytes() {
    static unsigned char area[64 + 32];
    const auto at = reinterpret_cast<uintptr_t>(area);
    return area + (64 - at % 64) % 64;
}

// 512 data bytes the operands point into; the instruction is laid after 15 NOPs, which no
// decoding counts, and the trap's address is its end.
bool Judge(const Row &row, bool opmask_known = true) {
    alignas(64) static unsigned char data[512];
    unsigned char *code = CodeBytes();
    std::memset(code, 0x90, 32);
    std::memcpy(code + 15, row.code.data(), row.code.size());
    TrapRegisters registers;
    registers.instruction = reinterpret_cast<uintptr_t>(code + 15 + row.code.size());
    const uintptr_t operand = reinterpret_cast<uintptr_t>(data + 128);
    registers.general[kAx] = 8;  // the index of the SIB rows, scaled by 2
    registers.general[row.base] = operand - static_cast<uintptr_t>(row.offset);
    registers.opmask_known = opmask_known;
    registers.vectors_known = true;
    if (row.mask.vector >= 0) {
        for (int i = 0; i < 8; ++i) {
            registers.vector[row.mask.vector][4 * i + 3] = (row.mask.bits >> i & 1) != 0 ? 0x80 : 0;
        }
    } else {
        registers.opmask[row.mask.opmask] = row.mask.bits;
    }
    return TouchedByte(registers, operand + static_cast<uintptr_t>(row.byte));
}

using Bytes = std::vector<unsigned char>;
// vmovdqu8 0x40(%rsi),%zmm1{%k2}{z}: a compressed displacement, 1 * 64.
const Bytes kMaskedLoad = {0x62, 0xf1, 0x7f, 0xca, 0x6f, 0x4e, 0x01};
// vpcmpeqb (%rdi,%rax,2),%ymm1,%k1{%k2} (vpcmpb, predicate 0): SIB and an immediate.
const Bytes kMaskedCompare = {0x62, 0xf3, 0x75, 0x2a, 0x3f, 0x0c, 0x47, 0x00};
// vpcmpeqb (%rdi),%zmm1,%k2{%k2}: its result overwrites its mask.
const Bytes kCompareIntoItsMask = {0x62, 0xf3, 0x75, 0x4a, 0x3f, 0x17, 0x00};
// vmovdqu32 (%rax),%ymm1{%k3}: a mask bit per dword.
const Bytes kDwordLoad = {0x62, 0xf1, 0x7e, 0x2b, 0x6f, 0x08};
// vmovdqu8 %zmm1,-0x80(%rdx){%k4}: a store, displacement -2 * 64.
const Bytes kMaskedStore = {0x62, 0xf1, 0x7f, 0x4c, 0x7f, 0x4a, 0xfe};
// vpmaskmovd (%rsi),%ymm1,%ymm0: the mask is ymm1's dword sign bits.
const Bytes kMaskMove = {0xc4, 0xe2, 0x75, 0x8c, 0x06};
// vpmaskmovd (%rsi),%ymm0,%ymm0: loaded over its own mask.
const Bytes kMaskMoveOverItsMask = {0xc4, 0xe2, 0x7d, 0x8c, 0x06};
// vmaskmovpd 0x8(%rbx),%xmm2,%xmm3: qwords, each one's sign that of its high dword.
const Bytes kMaskMoveQwords = {0xc4, 0xe2, 0x69, 0x2d, 0x5b, 0x08};
// prefetcht0 0x3(%rsi), movdqu (%rsi),%xmm0, vmovdqu8 (%rsi),%zmm1 (no mask).
const Bytes kPrefetch = {0x0f, 0x18, 0x4e, 0x03};
const Bytes kPlainLoad = {0xf3, 0x0f, 0x6f, 0x06};
const Bytes kUnmaskedLoad = {0x62, 0xf1, 0x7f, 0x48, 0x6f, 0x0e};

TEST(MaskedAccess, JudgesEachFormByItsMask) {
    const Row rows[] = {
        {"vmovdqu8 load, a set bit", kMaskedLoad, kSi, 0x40, Opmask(2, 0x3FF), 9, true},
        {"vmovdqu8 load, a zero bit", kMaskedLoad, kSi, 0x40, Opmask(2, 0x3FF), 10, false},
        {"vmovdqu8 load, past its 64 bytes", kMaskedLoad, kSi, 0x40, Opmask(2, 0x3FF), 64, true},
        {"vpcmpb, a zero bit", kMaskedCompare, kDi, 16, Opmask(2, 0xFFFF), 20, false},
        {"vpcmpb, a set bit", kMaskedCompare, kDi, 16, Opmask(2, 0xFFFF), 15, true},
        {"a compare into its own mask", kCompareIntoItsMask, kDi, 0, Opmask(2, 0x1), 5, true},
        {"vmovdqu32, dword 1 masked out", kDwordLoad, kAx, 0, Opmask(3, 0xFD), 6, false},
        {"vmovdqu32, dword 0 in", kDwordLoad, kAx, 0, Opmask(3, 0xFD), 3, true},
        {"vmovdqu8 store, a zero bit", kMaskedStore, kDx, -0x80, Opmask(4, 0xFF), 8, false},
        {"vpmaskmovd, dword 2 off", kMaskMove, kSi, 0, DwordSigns(1, 0x03), 8, false},
        {"vpmaskmovd, dword 1 on", kMaskMove, kSi, 0, DwordSigns(1, 0x03), 7, true},
        {"vpmaskmovd over its mask", kMaskMoveOverItsMask, kSi, 0, DwordSigns(0, 0x1), 8, true},
        {"vmaskmovpd, qword 1 off", kMaskMoveQwords, kBx, 8, DwordSigns(2, 0x02), 9, false},
        {"vmaskmovpd, qword 0 on", kMaskMoveQwords, kBx, 8, DwordSigns(2, 0x02), 1, true},
        {"prefetcht0, within its line", kPrefetch, kSi, 3, Opmask(0, 0), 1, false},
        {"movdqu", kPlainLoad, kSi, 0, Opmask(0, 0), 1, true},
        {"vmovdqu8 without a mask", kUnmaskedLoad, kSi, 0, Opmask(1, 0), 1, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(Judge(row), row.touched) << row.what;
    }
}

TEST(MaskedAccess, AMaskTheRegistersDoNotShowIsARead) {
    const Row row{"vmovdqu8 load", kMaskedLoad, kSi, 0x40, Opmask(2, 0x1), 10, false};
    EXPECT_FALSE(Judge(row, true));
    EXPECT_TRUE(Judge(row, false));
}

// The page of the instruction's end is as far back as the judge reads (an earlier one may be
// unmapped): a prefetch that starts in the page before, here a mapped one, is judged a read.
TEST(MaskedAccess, AnInstructionFromTheEarlierPageIsARead) {
    static unsigned char area[3 * 4096];
    const auto at = reinterpret_cast<uintptr_t>(area);
    unsigned char *boundary = area + 4096 + (4096 - at % 4096) % 4096;
    std::memset(boundary - 32, 0x90, 64);
    std::memcpy(boundary - 2, kPrefetch.data(), kPrefetch.size());
    alignas(64) static unsigned char data[128];
    TrapRegisters registers;
    registers.instruction = reinterpret_cast<uintptr_t>(boundary + 2);
    registers.general[kSi] = reinterpret_cast<uintptr_t>(data) - 3;
    EXPECT_TRUE(TouchedByte(registers, reinterpret_cast<uintptr_t>(data) + 1));
    std::memcpy(boundary + 2, kPrefetch.data(), kPrefetch.size());  // the same, in one page
    registers.instruction = reinterpret_cast<uintptr_t>(boundary + 6);
    EXPECT_FALSE(TouchedByte(registers, reinterpret_cast<uintptr_t>(data) + 1));
}

// vmovdqu8 0x100(%rip),%zmm0{%k1}{z}: x86-64 only, the operand after the instruction's end.
TEST(MaskedAccess, InstructionRelativeOperand) {
    if (sizeof(void *) != 8) {
        GTEST_SKIP() << "RIP-relative operands are x86-64's";
    }
    unsigned char *code = CodeBytes();
    std::memset(code, 0x90, 32);
    const unsigned char load[] = {0x62, 0xf1, 0x7f, 0xc9, 0x6f, 0x05, 0x00, 0x01, 0x00, 0x00};
    std::memcpy(code + 15, load, sizeof load);
    TrapRegisters registers;
    registers.instruction = reinterpret_cast<uintptr_t>(code + 15 + sizeof load);
    registers.opmask_known = true;
    registers.opmask[1] = 0xF;
    EXPECT_TRUE(TouchedByte(registers, registers.instruction + 0x100 + 3));
    EXPECT_FALSE(TouchedByte(registers, registers.instruction + 0x100 + 4));
}

}  // namespace
