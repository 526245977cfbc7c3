// The instruction is found backwards from the trap's address, the end of the instruction that
// accessed: each start 1 to 15 bytes before it (the longest x86 instruction), within the page of
// its last byte (an earlier page may be unmapped; an instruction that crosses into it is judged
// a read), is decoded as one of the forms below, and a decoding counts only where it
//   - is an EVEX access with an opmask (k1 to k7, no broadcast), a VEX vmaskmov/vpmaskmov, or a
//     prefetch,
//   - ends exactly at the trap's address,
//   - and has an operand that, computed from the registers at the trap, holds the watched byte.
// Exactly one decoding must count, else the access is a read. A wrong decoding would have to be
// the tail of the real instruction, and encode by chance an operand over the same byte with the
// same registers: the real instruction's displacement or immediate bytes would have to spell
// such an instruction. None of the loads, stores and compares decoded here writes a general
// register, so the registers at the trap are those the access used; a compare whose destination
// opmask is its own mask, or a vmaskmov load into its own mask register, has overwritten the mask
// and is judged a read.
#include "call/masked_access.h"

#include <initializer_list>

#include "call/memory_operand.h"

namespace {

constexpr int kLongestInstruction = 15;
constexpr uintptr_t kCodePage = 4096;
constexpr uintptr_t kPrefetchLine = 64;

// What a counted decoding says about the watched byte.
enum class Verdict : uint8_t { NotCovered, Touched, Untouched };

// EVEX opcodes whose full-vector memory operand is masked element by element: the map (1: 0F,
// 2: 0F38, 3: 0F3A), the mandatory prefix (pp: 0 none, 1 66, 2 F3, 3 F2), the element's bytes
// with EVEX.W 0 and 1, and whether an immediate byte follows and the destination is an opmask.
struct EvexForm {
    uint8_t map;
    uint8_t pp;
    uint8_t opcode;
    uint8_t element_w0;
    uint8_t element_w1;
    bool immediate;
    bool to_opmask;
};
constexpr EvexForm kEvexForms[] = {
    {1, 0, 0x10, 4, 0, false, false},  // vmovups load
    {1, 1, 0x10, 0, 8, false, false},  // vmovupd load
    {1, 0, 0x11, 4, 0, false, false},  // vmovups store
    {1, 1, 0x11, 0, 8, false, false},  // vmovupd store
    {1, 0, 0x28, 4, 0, false, false},  // vmovaps load
    {1, 1, 0x28, 0, 8, false, false},  // vmovapd load
    {1, 0, 0x29, 4, 0, false, false},  // vmovaps store
    {1, 1, 0x29, 0, 8, false, false},  // vmovapd store
    {1, 1, 0x6F, 4, 8, false, false},  // vmovdqa32/64 load
    {1, 2, 0x6F, 4, 8, false, false},  // vmovdqu32/64 load
    {1, 3, 0x6F, 1, 2, false, false},  // vmovdqu8/16 load
    {1, 1, 0x7F, 4, 8, false, false},  // vmovdqa32/64 store
    {1, 2, 0x7F, 4, 8, false, false},  // vmovdqu32/64 store
    {1, 3, 0x7F, 1, 2, false, false},  // vmovdqu8/16 store
    {1, 1, 0x64, 1, 1, false, true},   // vpcmpgtb
    {1, 1, 0x65, 2, 2, false, true},   // vpcmpgtw
    {1, 1, 0x66, 4, 0, false, true},   // vpcmpgtd
    {1, 1, 0x74, 1, 1, false, true},   // vpcmpeqb
    {1, 1, 0x75, 2, 2, false, true},   // vpcmpeqw
    {1, 1, 0x76, 4, 0, false, true},   // vpcmpeqd
    {1, 1, 0xD8, 1, 1, false, false},  // vpsubusb
    {1, 1, 0xD9, 2, 2, false, false},  // vpsubusw
    {1, 1, 0xDA, 1, 1, false, false},  // vpminub
    {1, 1, 0xDB, 4, 8, false, false},  // vpandd/q
    {1, 1, 0xDE, 1, 1, false, false},  // vpmaxub
    {1, 1, 0xDF, 4, 8, false, false},  // vpandnd/q
    {1, 1, 0xEB, 4, 8, false, false},  // vpord/q
    {1, 1, 0xEF, 4, 8, false, false},  // vpxord/q
    {1, 1, 0xF8, 1, 1, false, false},  // vpsubb
    {1, 1, 0xFC, 1, 1, false, false},  // vpaddb
    {2, 1, 0x00, 1, 1, false, false},  // vpshufb
    {2, 1, 0x26, 1, 2, false, true},   // vptestmb/w
    {2, 2, 0x26, 1, 2, false, true},   // vptestnmb/w
    {2, 1, 0x27, 4, 8, false, true},   // vptestmd/q
    {2, 2, 0x27, 4, 8, false, true},   // vptestnmd/q
    {2, 1, 0x29, 0, 8, false, true},   // vpcmpeqq
    {2, 1, 0x37, 0, 8, false, true},   // vpcmpgtq
    {2, 1, 0x38, 1, 1, false, false},  // vpminsb
    {2, 1, 0x3A, 2, 2, false, false},  // vpminuw
    {2, 1, 0x3B, 4, 8, false, false},  // vpminud/q
    {3, 1, 0x1E, 4, 8, true, true},    // vpcmpud/uq
    {3, 1, 0x1F, 4, 8, true, true},    // vpcmpd/q
    {3, 1, 0x25, 4, 8, true, false},   // vpternlogd/q
    {3, 1, 0x3E, 1, 2, true, true},    // vpcmpub/uw
    {3, 1, 0x3F, 1, 2, true, true},    // vpcmpb/w
};

const EvexForm *FindEvexForm(unsigned map, unsigned pp, unsigned opcode) {
    for (const EvexForm &form : kEvexForms) {
        if (form.map == map && form.pp == pp && form.opcode == opcode) {
            return &form;
        }
    }
    return nullptr;
}

// The verdict on a masked access of vector_bytes at address, one mask bit per element.
Verdict UnderMask(uintptr_t address, unsigned vector_bytes, unsigned element_bytes, uint64_t mask,
                  uintptr_t byte) {
    if (byte - address >= vector_bytes) {
        return Verdict::NotCovered;
    }
    const uintptr_t element = (byte - address) / element_bytes;
    return (mask >> element & 1) != 0 ? Verdict::Touched : Verdict::Untouched;
}

// An EVEX instruction at code, of length end - code: 62, three payload bytes, opcode, ModRM.
Verdict EvexAccess(const unsigned char *code, const unsigned char *end,
                   const TrapRegisters &registers, uintptr_t byte) {
    if (end - code < 6 || code[0] != 0x62) {
        return Verdict::NotCovered;
    }
    const unsigned p0 = code[1];
    const unsigned p1 = code[2];
    const unsigned p2 = code[3];
    // On i386, 62 with a ModRM byte whose mod is not 3 is BOUND: EVEX there has R and X set.
    if ((!kLongMode && (p0 & 0xC0) != 0xC0) || (p0 & 0x0C) != 0 || (p1 & 0x04) == 0) {
        return Verdict::NotCovered;
    }
    const unsigned opmask = p2 & 7;
    const unsigned length_code = (p2 >> 5) & 3;
    const bool broadcast = (p2 & 0x10) != 0;
    const EvexForm *form = FindEvexForm(p0 & 3, p1 & 3, code[4]);
    if (form == nullptr || opmask == 0 || broadcast || length_code == 3) {
        return Verdict::NotCovered;
    }
    const unsigned element = (p1 & 0x80) != 0 ? form->element_w1 : form->element_w0;
    if (element == 0) {
        return Verdict::NotCovered;  // the W this form does not have
    }
    const unsigned vector_bytes = 16u << length_code;
    MemoryOperand operand;
    if (!DecodeMemoryOperand(code + 5, (p0 & 0x20) == 0, (p0 & 0x40) == 0,
                             static_cast<int>(vector_bytes), &operand) ||
        code + 5 + operand.length + (form->immediate ? 1 : 0) != end) {
        return Verdict::NotCovered;
    }
    const auto next = reinterpret_cast<uintptr_t>(end);
    const uintptr_t address = OperandAddress(operand, registers, next);
    const bool mask_overwritten = form->to_opmask && ((code[5] >> 3) & 7) == opmask;
    const uint64_t mask =
        registers.opmask_known && !mask_overwritten ? registers.opmask[opmask] : ~uint64_t{0};
    return UnderMask(address, vector_bytes, element, mask, byte);
}

// A VEX vmaskmovps/pd or vpmaskmovd/q at code (C4, two payload bytes, opcode, ModRM): the mask
// is the sign bit of each element of the register VEX.vvvv names.
Verdict VexMaskedAccess(const unsigned char *code, const unsigned char *end,
                        const TrapRegisters &registers, uintptr_t byte) {
    if (end - code < 5 || code[0] != 0xC4) {
        return Verdict::NotCovered;
    }
    const unsigned p1 = code[1];
    const unsigned p2 = code[2];
    const unsigned opcode = code[3];
    // On i386, C4 with a ModRM byte whose mod is not 3 is LES.
    if ((!kLongMode && (p1 & 0xC0) != 0xC0) || (p1 & 0x1F) != 2 || (p2 & 3) != 1) {
        return Verdict::NotCovered;
    }
    const bool w = (p2 & 0x80) != 0;
    unsigned element = 0;
    bool load = false;
    switch (opcode) {
        case 0x2C: element = w ? 0 : 4, load = true; break;  // vmaskmovps load
        case 0x2D: element = w ? 0 : 8, load = true; break;  // vmaskmovpd load
        case 0x2E: element = w ? 0 : 4; break;               // vmaskmovps store
        case 0x2F: element = w ? 0 : 8; break;               // vmaskmovpd store
        case 0x8C: element = w ? 8 : 4, load = true; break;  // vpmaskmovd/q load
        case 0x8E: element = w ? 8 : 4; break;               // vpmaskmovd/q store
        default: break;
    }
    MemoryOperand operand;
    if (element == 0 ||
        !DecodeMemoryOperand(code + 4, (p1 & 0x20) == 0, (p1 & 0x40) == 0, 1, &operand) ||
        code + 4 + operand.length != end) {
        return Verdict::NotCovered;
    }
    const unsigned vector_bytes = (p2 & 0x04) != 0 ? 32 : 16;
    const unsigned mask_register = ((~p2 >> 3) & 0xF) & (kLongMode ? 0xF : 0x7);
    const unsigned destination = ((code[4] >> 3) & 7) | (kLongMode && (p1 & 0x80) == 0 ? 8 : 0);
    uint64_t mask = ~uint64_t{0};
    if (registers.vectors_known && !(load && destination == mask_register)) {
        mask = 0;
        const unsigned char *lanes = registers.vector[mask_register];
        for (unsigned i = 0; i < vector_bytes / element; ++i) {
            mask |= static_cast<uint64_t>(lanes[(i + 1) * element - 1] >> 7) << i;
        }
    }
    const uintptr_t address = OperandAddress(operand, registers, reinterpret_cast<uintptr_t>(end));
    return UnderMask(address, vector_bytes, element, mask, byte);
}

// A prefetch at code (a REX prefix on x86-64, then 0F 18 /0-/3 or 0F 0D /0-/2): a hint, which
// touches no byte of the line it names.
Verdict Prefetch(const unsigned char *code, const unsigned char *end,
                 const TrapRegisters &registers, uintptr_t byte) {
    bool rex_b = false;
    bool rex_x = false;
    if (kLongMode && (code[0] & 0xF0) == 0x40 && end - code > 1) {
        rex_b = (code[0] & 1) != 0;
        rex_x = (code[0] & 2) != 0;
        ++code;
    }
    if (end - code < 3 || code[0] != 0x0F) {
        return Verdict::NotCovered;
    }
    const unsigned kind = (code[2] >> 3) & 7;
    if (!((code[1] == 0x18 && kind <= 3) || (code[1] == 0x0D && kind <= 2))) {
        return Verdict::NotCovered;
    }
    MemoryOperand operand;
    if (!DecodeMemoryOperand(code + 2, rex_b, rex_x, 1, &operand) ||
        code + 2 + operand.length != end) {
        return Verdict::NotCovered;
    }
    const uintptr_t address = OperandAddress(operand, registers, reinterpret_cast<uintptr_t>(end));
    return address / kPrefetchLine == byte / kPrefetchLine ? Verdict::Untouched
                                                           : Verdict::NotCovered;
}

}  // namespace

bool TouchedByte(const TrapRegisters &registers, uintptr_t byte) {
    const uintptr_t next = registers.instruction;
    if (next == 0) {
        return true;
    }
    const uintptr_t page = (next - 1) & ~(kCodePage - 1);
    const uintptr_t earliest =
        next - page >= kLongestInstruction ? next - kLongestInstruction : page;
    const auto *end = reinterpret_cast<const unsigned char *>(next);
    int counted = 0;
    Verdict verdict = Verdict::Touched;
    for (uintptr_t start = next - 1; start >= earliest && start < next; --start) {
        const auto *code = reinterpret_cast<const unsigned char *>(start);
        for (Verdict v :
             {EvexAccess(code, end, registers, byte), VexMaskedAccess(code, end, registers, byte),
              Prefetch(code, end, registers, byte)}) {
            if (v != Verdict::NotCovered) {
                ++counted;
                verdict = v;
            }
        }
    }
    return counted != 1 || verdict == Verdict::Touched;
}
