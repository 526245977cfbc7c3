// A small decoder: the legacy prefixes (and on x86-64 a REX prefix), the 0F escape, the opcode
// and the ModRM byte's mod field, which says whether the operand is memory. VEX-encoded
// instructions never fault on alignment (but vmovdqa/vmovaps, which this does not decode, and
// which report a misaligned operand the same way).
#include "call/fault_instruction.h"

namespace {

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

}  // namespace

bool IsAlignedSseAccess(const unsigned char *code) {
    bool operand_size = false;
    bool rep = false;
    int at = 0;
    while (at < 4 && IsLegacyPrefix(code[at])) {
        operand_size = operand_size || code[at] == 0x66;
        rep = rep || code[at] == 0xF2 || code[at] == 0xF3;
        ++at;
    }
    if (sizeof(void *) == 8 && (code[at] & 0xF0) == 0x40) {
        ++at;  // REX
    }
    if (code[at] != 0x0F) {
        return false;
    }
    const unsigned char opcode = code[at + 1];
    const unsigned char modrm = code[at + 2];
    return (modrm >> 6) != 3 && NeedsAlignment(opcode, operand_size, rep);
}
