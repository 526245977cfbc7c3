// A small decoder: the legacy prefixes (and on x86-64 a REX prefix), the 0F escape, the opcode
// and the ModRM byte's mod field, which says whether the operand is memory. VEX-encoded
// instructions never fault on alignment (but vmovdqa/vmovaps, which this does not decode, and
// which report a misaligned operand the same way).
#include "call/fault_instruction.h"

#include <cstdio>

#include "call/memory_operand.h"

namespace {

// The bytes below the stack pointer a leaf function may use (x86-64 System V's red zone; the
// other ABIs have none, and their stack pointer is then the bound itself).
constexpr uintptr_t kRedZone = 128;

bool IsLegacyPrefix(unsigned char b) {
    return b == 0x66 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 || b == 0x3E ||
           b == 0x26 || b == 0x64 || b == 0x65 || b == 0x67;
}

// 0F-escaped opcodes with a 16-byte memory operand that must be aligned: with the 66 prefix, the
// packed-integer operations and movdqa/movntdq; without it, movaps/movntps and the packed single
// operations.
bool NeedsAlignment(unsigned char opcode, bool operand_size_prefix, bool rep_prefix) {
    if (rep_prefix) {
        return false;  // F3/F2 forms: movdqu, scalar operations
    }
    switch (opcode) {
        case 0x28:  // movaps / movapd load
        case 0x29:  // movaps / movapd store
        case 0x2B:  // movntps / movntpd
            return true;
        default: break;
    }
    if (!operand_size_prefix) {
        return opcode >= 0x51 && opcode <= 0x5F;  // sqrtps ... maxps
    }
    return (opcode >= 0x51 && opcode <= 0x5F) || (opcode >= 0x60 && opcode <= 0x6D) ||
           opcode == 0x6F || (opcode >= 0x74 && opcode <= 0x76) || opcode == 0x7F ||
           opcode >= 0xD1;  // pcmpeqb, movdqa, psubb, pminub, pand, pxor, movntdq (E7) ...
}

// The aligned access's operand and the instruction's length (none of these opcodes has an
// immediate), or false when code is no such access. A segment prefix (FS, GS) moves the operand
// by a base the registers do not show: then the operand is not known.
bool AlignedSseOperand(const unsigned char *code, MemoryOperand *operand, int *length,
                       bool *segment) {
    bool operand_size = false;
    bool rep = false;
    int at = 0;
    *segment = false;
    while (at < 4 && IsLegacyPrefix(code[at])) {
        operand_size = operand_size || code[at] == 0x66;
        rep = rep || code[at] == 0xF2 || code[at] == 0xF3;
        *segment = *segment || code[at] == 0x64 || code[at] == 0x65 || code[at] == 0x67;
        ++at;
    }
    bool rex_b = false;
    bool rex_x = false;
    if (kLongMode && (code[at] & 0xF0) == 0x40) {
        rex_b = (code[at] & 1) != 0;
        rex_x = (code[at] & 2) != 0;
        ++at;  // REX
    }
    if (code[at] != 0x0F || !NeedsAlignment(code[at + 1], operand_size, rep) ||
        !DecodeMemoryOperand(code + at + 2, rex_b, rex_x, 1, operand)) {
        return false;
    }
    *length = at + 2 + operand->length;
    return true;
}

}  // namespace

int64_t AlignedSseFault(const TrapRegisters &registers, uintptr_t stack_top) {
    const uintptr_t at = registers.instruction;
    MemoryOperand operand;
    int length = 0;
    bool segment = false;
    if (at == 0 || !AlignedSseOperand(reinterpret_cast<const unsigned char *>(at), &operand,
                                      &length, &segment)) {
        return 0;
    }
    const uintptr_t sp = registers.general[kStackPointerNumber];
    const uintptr_t address =
        OperandAddress(operand, registers, at + static_cast<uintptr_t>(length));
    const bool on_stack = !segment && sp > 1 && address + kRedZone >= sp && address < stack_top;
    return on_stack ? static_cast<int64_t>(sp) : 1;
}

std::string AlignedSseStackNote(int64_t fault) {
    if (fault == 0 || fault == 1) {
        return "";
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "; the address is on the stack, which was not 16-byte aligned (at a call the "
                  "routine made, or in its own frame): stack pointer %#llx",
                  static_cast<unsigned long long>(static_cast<uint64_t>(fault)));
    return text;
}
