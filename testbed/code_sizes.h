#ifndef TESTBED_CODE_SIZES_H
#define TESTBED_CODE_SIZES_H

// The code sizes that the summaries report: bytes of machine code of each routine, from its entry
// to the end of its last instruction, as built into the program.

#include <cstdint>

struct CodeSizes {
    uint32_t InstrQV;
    uint32_t BM;
    uint32_t BMRavDB;
    uint32_t InStringR;
};

// This program's code sizes. Not written by hand: each program's build generates the definition
// from the symbol table of the very objects it links (searchbed_add_code_sizes in
// cmake/CodeSizes.cmake), so a changed routine reports its new size.
extern const CodeSizes kCodeSizes;

// Writes "Code sizes:"'s four lines: "InstrQV      = ", "BM           = ", "BMRavDB      = " and
// "InStringR    = ", each followed by the size in decimal and "\r\n".
void WriteCodeSizes(const CodeSizes &sizes);

#endif
