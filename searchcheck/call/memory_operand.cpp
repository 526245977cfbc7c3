// ModRM: mod 3 is a register; rm 4 brings a SIB byte (base, index, scale; index 4 without REX.X
// is none, base 5 with mod 0 is a 32-bit displacement alone); rm 5 with mod 0 is RIP-relative on
// x86-64 and an absolute 32-bit displacement on i386. Mod 1 adds an 8-bit displacement, mod 2 a
// 32-bit one.
#include "call/memory_operand.h"

#include <cstring>

namespace {

int64_t Displacement32(const unsigned char *at) {
    int32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

bool DecodeMemoryOperand(const unsigned char *code, bool rex_b, bool rex_x, int disp8_scale,
                         MemoryOperand *operand) {
    const unsigned mod = code[0] >> 6;
    const unsigned rm = code[0] & 7;
    if (mod == 3) {
        return false;
    }
    MemoryOperand o;
    const int b = kLongMode && rex_b ? 8 : 0;
    const int x = kLongMode && rex_x ? 8 : 0;
    int at = 1;
    bool disp32_alone = false;
    if (rm == 4) {
        const unsigned sib = code[at++];
        o.scale = 1 << (sib >> 6);
        const int index = static_cast<int>((sib >> 3) & 7) | x;
        o.index = index == 4 ? -1 : index;
        if ((sib & 7) == 5 && mod == 0) {
            disp32_alone = true;
        } else {
            o.base = static_cast<int>(sib & 7) | b;
        }
    } else if (rm == 5 && mod == 0) {
        disp32_alone = true;
        o.instruction_relative = kLongMode;
    } else {
        o.base = static_cast<int>(rm) | b;
    }
    if (disp32_alone || mod == 2) {
        o.displacement = Displacement32(code + at);
        at += 4;
    } else if (mod == 1) {
        o.displacement = static_cast<int64_t>(static_cast<signed char>(code[at])) * disp8_scale;
        at += 1;
    }
    o.length = at;
    *operand = o;
    return true;
}

uintptr_t OperandAddress(const MemoryOperand &operand, const TrapRegisters &registers,
                         uintptr_t next) {
    uintptr_t address = static_cast<uintptr_t>(operand.displacement);
    if (operand.instruction_relative) {
        address += next;
    }
    if (operand.base >= 0) {
        address += registers.general[operand.base];
    }
    if (operand.index >= 0) {
        address += registers.general[operand.index] * static_cast<uintptr_t>(operand.scale);
    }
    return address;
}
