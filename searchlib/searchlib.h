/*
 * searchlib: substring searches for x86 processors with SSE2.
 *
 * A text is a run of bytes ended by its first NUL, handed over as the address of its first byte
 * at any alignment. A position is 1-based (1 is the source's first byte); 0 means no match.
 * Several routines read a few bytes past a text's NUL, or stop on a copy of the pattern laid in
 * memory after the source: the bytes a caller must keep readable are part of each contract.
 *
 * Plain C interface, so that C, C++ and any language with a C foreign-function interface can
 * link the shared library (libsearchlib.so, searchlib.dll) or libsearchlib.a alone.
 *
 * Long texts: results are 32 bits wide. Each contract says the longest text whose every answer
 * the result holds, and what a longer one gives: a documented result, never one of the routine's
 * error results for a text that is merely long. (Only 64-bit programs can have such texts.)
 */
#ifndef SEARCHLIB_SEARCHLIB_H
#define SEARCHLIB_SEARCHLIB_H

#include <stddef.h>
#include <stdint.h>

/* SEARCHLIB_API marks the routines the shared library exports; it builds with every other symbol
 * hidden. Users of the static library define SEARCHLIB_STATIC (the CMake target
 * searchlib::searchlib_static and searchlib-static.pc do so), and the macro is then empty. */
#if defined(SEARCHLIB_STATIC)
#define SEARCHLIB_API
#elif defined(_WIN32)
#if defined(SEARCHLIB_BUILDING_SHARED)
#define SEARCHLIB_API __declspec(dllexport)
#else
#define SEARCHLIB_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define SEARCHLIB_API __attribute__((visibility("default")))
#else
#define SEARCHLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* First occurrence of pattern in source, searched as the pattern's first two bytes, 16 source
 * bytes per step. Returns its 1-based position, 0 for none or for an empty pattern; start and
 * mode are ignored. Reads up to 16 bytes past the source's NUL and the first six bytes of the
 * pattern's storage, whatever its length. No state; reentrant. Needs SSE2.
 * Sources of up to 2^32 - 1 bytes, the positions its result holds; a longer source is outside
 * its contract (a match past that position would be given modulo 2^32). */
SEARCHLIB_API uint32_t InstrQV(int32_t start, const char *source, const char *pattern,
                               int32_t mode);

/* Result of InstrRef: the address of the match and its 1-based position, or null and 0. */
typedef struct {
    const char *address;
    uint32_t position;
} InstrRefResult;

/* Reference search from position start (1-based; 0 or below continues one byte after the first
 * byte of the last match of a pattern of two bytes or more). mode 0 compares exactly, mode 1
 * folds every byte (bit 0x20), any other mode folds the pattern's first byte only; a one-byte
 * pattern is always compared exactly. Empty pattern, no match, or a begin past the source's NUL:
 * null and 0. Reads up to 1 byte past the source's NUL and 3 past the pattern's; the source bytes
 * before the begin are read only up to the first NUL, to find a begin past it. Keeps
 * LastMatchPosition between calls: not reentrant. Sources of any length: the address is always
 * that of the match; a match past position 2^32 - 1 gives position 0 (the result cannot hold it),
 * and a continuation goes on after it all the same. */
SEARCHLIB_API InstrRefResult InstrRef(int32_t start, const char *source, const char *pattern,
                                      int32_t mode);

/* Number of bytes before the text's first NUL, one byte at a time; reads nothing past the NUL.
 * A text of 2^32 - 1 bytes or more gives 2^32 - 1 (UINT32_MAX). */
SEARCHLIB_API uint32_t TextLengthBytewise(const char *text);

/* Boyer-Moore search (bad-character rule) of the m bytes at pattern in the srclen bytes at
 * source, from offset start. Returns the match's offset from source (0-based), -1 for none or a
 * negative start, -2 when m is below 2. NUL is an ordinary byte. Reads source bytes start to
 * srclen - 1 and pattern bytes 0 to m - 1 only. No state; reentrant. Its 32-bit srclen holds
 * sources of up to 2^31 - 1 bytes, and every offset in them. */
SEARCHLIB_API int32_t BM(int32_t start, const char *source, int32_t srclen, const char *pattern,
                         int32_t m);

/* Quick Search (Sunday's shift rule) of the m bytes at pattern, 8 <= m <= 254, in the memory
 * from text up to pattern: the pattern itself, lying after the text, ends every scan. Returns
 * the 0-based offset of the first match that starts more than 4 bytes before the pattern's copy,
 * or 0 for none (a match at offset 0 also gives 0); m out of range gives 0 and reads nothing.
 * The bytes from text up to and including pattern + m must be readable; none outside them is
 * read. Rewrites the shared RavShiftTable: not reentrant. Memory from text to pattern of any
 * length: a first match at an offset past 2^32 - 1 (which the result cannot hold) gives 0. */
SEARCHLIB_API uint32_t BMRavDB(const char *text, const char *pattern, int32_t m);

/* Library search from 1-based position start. Returns the position of the first occurrence at
 * or after start, 0 for none; checked in this order, -2 when start is below 1, -1 when the
 * pattern is not shorter than the source, -2 when start is past the last place the pattern could
 * begin. An empty pattern passes the checks as one of length 0 and then gives 0. Reads up to 3
 * bytes past each NUL (TextLength), nothing past an empty pattern's NUL. No state; reentrant.
 * Sources of up to 2^31 - 1 bytes (INT32_MAX, the largest position the result holds); in a
 * longer one the places up to 2^31 - 1 are searched, and a first match past them gives 0. The
 * pattern must be shorter than 2^32 - 1 bytes. */
SEARCHLIB_API int32_t InString(int32_t start, const char *source, const char *pattern);

/* Address of the first occurrence of pattern (not empty) at or after source and before the
 * pattern's own address, or null. The pattern must lie at or after source, normally after its
 * NUL: no end test is made, the pattern's copy ends the search. May read any byte from source up
 * to the pattern's NUL and up to 3 bytes past the pattern's first byte; nothing before source.
 * No state; reentrant. An address: right for texts of any length. */
SEARCHLIB_API const char *InStringR(const char *source, const char *pattern);

/* First occurrence of the m bytes at needle in the n bytes at haystack, as memmem: the address
 * of its first byte, or null; an empty needle is found at haystack. NUL is an ordinary byte. The
 * needle's two rarest bytes (of its first 32, or of all its bytes when it is longer than 256, by a
 * fixed table of byte frequencies) are tested at their offsets over a block of starts at a time,
 * 16, 32 or 64 by the kernel; linear time in n + m whatever the texts (Two-Way past a high rate
 * of false candidates); a one-byte needle by a byte scan of the same width. Reads haystack
 * bytes 0 to n - 1 and needle bytes 0 to m - 1 only. The kernel is chosen at the first call: the
 * widest that the processor has and the operating system saves the registers of, or the one that
 * SEARCHLIB_MEMRAREPAIR_KERNEL (sse2, avx2, avx512 or avx512vbmi) in the environment of that call
 * names, where it runs. No other state; reentrant. Needs SSE2. */
SEARCHLIB_API const void *MemRarePair(const void *haystack, size_t n, const void *needle, size_t m);

/* A needle prepared by MemRarePairPrepare for MemRarePairFind: the needle's address and length
 * and the offsets of its pair. Fixed size, owned by the caller (a local, a field of its own
 * structures): the library allocates nothing. Its fields are set by MemRarePairPrepare alone. */
typedef struct MemRarePairFinder {
    const void *needle;
    size_t length;
    size_t first;
    size_t second;
} MemRarePairFinder;

/* Prepares *finder for MemRarePairFind's searches of the m bytes at needle: the pair chosen once,
 * as MemRarePair chooses it. The needle is borrowed, not copied: its m bytes must stay readable
 * and unchanged for as long as the finder is used. Any m, 0 too. Reads needle bytes 0 to m - 1
 * only and writes *finder only. No state; reentrant. */
SEARCHLIB_API void MemRarePairPrepare(const void *needle, size_t m, MemRarePairFinder *finder);

/* MemRarePair(haystack, n, needle, m) for the finder's needle and m, without choosing the pair
 * again: the same answer, by the same kernel, from the same reads (haystack bytes 0 to n - 1 and
 * needle bytes 0 to m - 1 only). Reads *finder and never writes it: threads may search with one
 * finder at once. Reentrant. Needs SSE2. */
SEARCHLIB_API const void *MemRarePairFind(const MemRarePairFinder *finder, const void *haystack,
                                          size_t n);

/* MemRarePair with its SSE2 kernel: 16 starts per block. */
SEARCHLIB_API const void *MemRarePairSSE2(const void *haystack, size_t n, const void *needle,
                                          size_t m);

/* MemRarePair with its AVX2 kernel, 32 starts per block, where the processor and the operating
 * system run AVX2; elsewhere with the SSE2 kernel. */
SEARCHLIB_API const void *MemRarePairAVX2(const void *haystack, size_t n, const void *needle,
                                          size_t m);

/* MemRarePair with its AVX-512BW kernel, 64 starts per block, where the processor and the
 * operating system run AVX-512BW; elsewhere with the widest kernel that runs. */
SEARCHLIB_API const void *MemRarePairAVX512(const void *haystack, size_t n, const void *needle,
                                            size_t m);

/* MemRarePair with its AVX-512BW kernel in the form that loads each block once and permutes it
 * by AVX-512VBMI, where the processor and the operating system run AVX-512VBMI; elsewhere with
 * the widest kernel that runs. */
SEARCHLIB_API const void *MemRarePairAVX512VBMI(const void *haystack, size_t n, const void *needle,
                                                size_t m);

#ifdef __cplusplus
}
#endif

#endif
