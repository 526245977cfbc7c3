// InstrQV: the pattern's first two bytes as one 16-bit pair, looked for 16 source bytes per step.
//
// A SIMD candidate filter of the kind Wojciech Mula describes for substring search (compare the
// text with the pattern's leading bytes, verify the few places that match), here with the first
// two bytes as one 16-bit lane: a compare of the block's eight 16-bit lanes with the pair finds
// it at the block's even offsets, the same compare on the 16 bytes that start one byte later (the
// companion) finds it at the odd offsets, and a byte compare with zero finds the NUL. A block
// with none of the three is passed over; in a block with any, each offset where the pair starts
// is a candidate, taken by lowest set bit and verified by one masked 4-byte compare of pattern
// bytes 2 to 5 and, for a pattern of six bytes or more, a byte compare from its byte 6 on. A
// one-byte pattern takes a plain scan of 16-byte blocks.
//
// Why it is built this way. Passing over a block costs two loads, two pair compares, the NUL
// compare, two ORs and one mask extraction (searchlib/instrqv_scan.h): six operations of the
// processor's vector side, which issues four a cycle, so a block takes about 1.5 cycles where its
// two loads alone take 1.16 (AMD Zen 5; compare/instrqv_cycles). The scan is an asm statement, so
// that no compiler adds a register copy to them. No vector value goes from one block to the next
// but through the loads: each NUL compare takes a zero made by the zeroing idiom, which the
// processor resolves when it renames registers, so the blocks' steps overlap and a block costs
// what its operations cost, not the latency of a chain through them. Taking the previous block's
// hit vector as that zero saves the idiom but chains three operations from block to block, and
// on a core where a dependent vector operation takes two cycles the scan then costs 2.7 cycles a
// block. A compare with zero marks NUL bytes alone, so a 0xFF in the pair needs no scan of its
// own. Two blocks per pass, each with its own test, so that the loop's taken branch comes once
// per two blocks; the block that hit leaves both its pair compares in registers, so that its
// candidates are known at once: where the pair is common (searchbed's TestSubX), a hit block
// costs mostly the mispredicted branch out of the scan, and the sooner its candidates are known
// the less that costs.
//
// Why the reads are safe. The first block is read at the source itself, every later one on a
// 16-byte boundary with its companion one byte further, so no byte before the source is read. A
// block is read only after the one before it held no NUL: the last one read holds the NUL, and its
// companion ends at most 16 bytes past it (the first block ends 16 bytes past the source's first
// byte). The candidates are cut at the block's first NUL, and a candidate's pair bytes are not
// NUL, so its 4-byte check ends at most 3 bytes past the NUL; the byte compare stops at the first
// difference, at the source's NUL at the latest. The pattern is read in bytes 0 and 1, then 2 to 5
// (the ones past its NUL masked off), then from byte 6 up to its NUL; an empty pattern in its byte
// 0 alone, a one-byte one in bytes 0 and 1.

// GCC pads jump targets and loop heads at -O3. The scan loop is the asm statement, which that
// padding does not reach, and the routine's size is part of the test bed's report: jump targets
// go unpadded; loop heads too on 32-bit x86, where their padding would take the routine past 450
// bytes, and in Windows programs, where the routine starts on a 16-byte boundary only
// (routine_placement.h), so that the padding cannot place a loop within a 64-byte fetch line. In
// x86-64 ELF programs the candidate and byte-compare loops keep theirs, so that neither straddles a
// 64-byte fetch line (a fifth slower on texts where every block's candidates reach the byte
// compare).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#pragma GCC optimize("align-jumps=1", "align-labels=1")
#elif defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("align-loops=1", "align-jumps=1", "align-labels=1")
#endif

#include <cstdint>

#include "instrqv_scan.h"
#include "routine_placement.h"
#include "searchlib.h"

SEARCHLIB_ROUTINE_PAGE_START uint32_t InstrQV(int32_t /*start*/, const char *source_text,
                                              const char *pattern_text, int32_t /*mode*/) {
    return instrqv_scan::Search<instrqv_scan::ScanToHit>(source_text, pattern_text);
}
