#ifndef COMPARE_LOAD_FLOOR_H
#define COMPARE_LOAD_FLOOR_H

#include <cstddef>
#include <cstdint>

// The load floor: InstrQV's reads of a text that holds neither the pair nor a NUL before its end,
// and nothing else. The first block is read at the text's own address with its companion one
// byte later; every later block is read aligned from the first 16-byte boundary after the text's
// first byte, with its unaligned companion, up to and including the block that holds the end.
// Nothing is compared: the loads are kept by an empty asm statement that takes both registers.
// The yardstick of what reading 16 bytes per step costs on this processor.
//
// Returns the number of blocks read. Reads as far past the text's end as InstrQV reads past its
// NUL (the benchmark lays its texts out by InstrQV's row of the table).
int64_t LoadFloor(const char *text, std::size_t length);

// The number of blocks LoadFloor reads for a text: what its result is checked against.
int64_t LoadFloorBlocks(const char *text, std::size_t length);

#endif
