// MemRarePair: memmem by the needle's two rarest bytes, at 16, 32 or 64 bytes per block.
//
// The filter. Of the needle's first 32 bytes (all of them, for a needle over 256 bytes: its
// first 32 may be all common bytes, as in the periodic "aaa...ab", and its length pays for a pass
// over it), the two that a fixed table ranks rarest
// (byte_ranks.h, made by tools/make_byte_ranks.py from texts unrelated to the ones this
// project searches) are taken at their own offsets i <= j. A block of W starts s..s+W-1 is
// tested with two loads, of the haystack at s + i and at s + j, each compared with its byte
// broadcast; the AND of the two compares has a bit for each start where both bytes sit where
// the needle has them. Where the first two bytes of the needle are common ("th", two spaces),
// the rarest two are not, so few starts pass. The choice costs no branch: keys rank * 256 +
// offset, their least two by vector minima (rare_pair.cpp); the AVX-512VBMI kernel loads the
// window at once and looks its ranks up by byte permutes of the table (MemRarePairAVX512.cpp).
//
// Before the choice. Every kernel first compares a needle of up to 16 bytes at the first start
// (a few words; the next of overlapping matches in a run costs no more), then tests its first
// starts by bytes that need no choice of the pair. The SSE2 and AVX2 kernels (pair_loop.h:
// FirstStarts, written once over the vector traits): up to 2048 starts by the rarer of the
// needle's first two bytes and the rarer of its last two, in unaligned blocks from the first
// start, each start that passes compared at once and no search state built; the fifth false
// candidate or the end of those starts hands the search over to the loop with the table's pair.
// A haystack they leave less than a block of they finish by one block laid to end at the last
// start; fewer starts than a block by one load for each byte of the pair, laid at its stream;
// fewer bytes than a block by two loads of 16, 8 or 4 bytes that overlap (rare_pair.h). So a
// call of 8 to 256 bytes pays for no choice of the pair, no alignment and no set-up of the loop.
// The AVX-512BW kernel tests its first blocks (up to 2048 starts) by bytes
// that need no choice of the pair: a three-byte needle by all of them (so that a start that
// passes is a match and is not checked), a longer one by the rarer
// of its first two bytes and the rarer of its last two, each start that passes checked inline
// (no call, around which the broadcast bytes would be stored). Their first block ends where the
// loads of the first of those bytes reach a 64-byte boundary, so that from there on each of
// them reads one cache line; two blocks a pass, each by XOR and ternary-logic instructions as
// in the loop below, with one test of the two blocks' least bytes. The pair is chosen once those
// blocks are done, or at the start after their fifth false candidate; a haystack they leave
// fewer starts of than a block they finish themselves. A common word's first match, often
// within a few hundred bytes, then costs little more than the loads that find it. Every path
// past these blocks (fewer starts than a block, the pair's loop, Two-Way) is a call of its own.
// A two-byte needle, whose edges are all of it, takes FirstStarts in 64-byte blocks instead:
// unaligned from the first start, the first start that passes returned.
// A haystack of fewer than 128 starts is not theirs: it takes the SSE2 and AVX2 kernels' first
// starts, by the same edge bytes, in 32-byte blocks (the AVX2 traits compiled for this kernel):
// over lines of 40 to 120 bytes, each its own call, one or two 64-byte blocks and their branches
// on the length cost more than the few 32-byte blocks of their loop.
//
// The loop. Written once (pair_loop.h) over a vector-traits type that each kernel instantiates
// with its own instructions: a pass of blocks, each tested by its two loads, the pass's tests
// merged and tested once, the candidates of a pass that has some checked and the evidence for a
// re-choice weighed after them, then the blocks left one at a time and the last block laid to end
// at the last start. SSE2 and AVX2 take two blocks a pass, each the AND of two compares, their
// masks side by side in one (one loop over its candidates, no branch on the block); AVX-512BW
// four, each as (bytes at s + i XOR first) OR (bytes at s + j XOR second), zero where a start
// passes (one XOR and one ternary-logic instruction), the least bytes of the four tested for a
// zero once, in vector registers. The AVX-512VBMI form
// loads each block of the stream at s + i once, aligned, and takes the stream at s + j from that
// block and the next by one two-source byte permute (j - i < 32): no load splits a cache line,
// and in L2 it takes about a tenth fewer cycles. A long needle's pair more than 31 bytes apart
// runs the AVX-512BW loop.
//
// The check. A start that passes is compared with the needle: up to 16 bytes by two loads of
// each text that overlap (the first at its start, the last ending at its last byte), longer in
// 16-byte pieces, the last one ending at its last byte (rare_pair.h, rare_pair.cpp).
//
// The cost. The bytes compared in checking candidates are counted; once they pass 8 times the
// bytes advanced plus 1024 (rare_pair.h), the rest of the haystack is searched with Two-Way
// (two_way.cpp), linear in its length, so a filter that keeps passing false candidates (a
// periodic haystack, a needle whose rarest bytes are common in this text) costs linear time.
// A long needle's compare stops at the first 16 or 64 bytes that differ, and counts only those.
//
// Long needles far from the end. A match of a needle of m > 256 bytes at a start of the span
// a..a + m - 4 holds the haystack's 4 bytes at the span's last start as 4 bytes of the needle. So
// past the first 64 * m starts (scanned as usual: a search that ends there never pays for what
// follows), where twice as many remain, the hashes of the needle's runs of 4 bytes are taken as 8
// KiB of bits on the stack (1.4 ticks a needle byte here, the AVX-512 loop's time for some 50
// bytes), and each span is scanned only where the 4 bytes at its last start hash as some of the
// needle's: one load and one bit test pass over m - 3 starts. A lone span that may hold a match is
// scanned by blocks; a run of them by the kernel's own loop, on the haystack cut to end with the
// run (so that a switch to Two-Way keeps to it), 16 spans sampled and 48 more unsampled at most
// (a periodic text, where every span may hold a match, loses no more than a sample a run). On
// the comparison's late matches in real texts a needle of 1000 bytes then costs 0.2 to 0.5 of
// what one of 256 bytes costs per byte, one of 4096 bytes 0.3 to 0.8 (where the text's runs of 4
// bytes are mostly the needle's too, as in English prose, more spans are scanned).
//
// One-byte needles. No pair: a byte scan at the kernel's width, one load a block and no
// candidate to check, the first block unaligned at the haystack, then aligned blocks (the SSE2
// kernel eight a pass, tested once by their compares' OR; the AVX-512 kernel four a pass, XORed
// with the byte and tested once by their least bytes), the last block laid to end at the last
// byte; below a block, two loads that overlap (16 or 32 bytes, words of 8 or 4), a byte at a time
// below 4. The C library's memchr is not called: it may read past the n bytes, within their page,
// and the contract here is that no byte outside them is read.
//
// The prepared form (MemRarePairPrepare, MemRarePairFind). The pair is chosen once into the
// caller's finder, which the search only reads; each kernel's search then starts with that pair at
// the first start: its first 512 starts by FirstStarts with the finder's pair (a short search
// needs no alignment and no set-up of the loop), below 128 starts the AVX-512 kernel's few-starts
// path. A re-choice changes the search's own copy of the pair, never the finder.
//
// The pair chosen again. The table is right on average and wrong for a text whose "rare" bytes
// are common or sit together (a quotation's attribution line "\n\t\t-- " every few hundred
// bytes; UTF-8's second bytes in Russian; a text of two to four letters, DNA, where every pair of
// the needle's bytes passes a start in 4 or 16), where each false candidate costs a branch miss
// and a compare, far more than the loads of the bytes around it, yet too little work for
// Two-Way. So the false candidates are counted too: more than 16 within 8 KiB advanced (above
// one per 512 bytes) and the filter is chosen again from the last 1 KiB scanned, or all the
// starts scanned where fewer, still in L1 (rare_pair.cpp): each distinct byte of the needle's
// first 32 counted there with vector compares, the four offsets whose bytes are rarest there
// (the table breaking ties), and of the pairs among them the one that sits at fewest of those
// starts, where that is fewer than the pair in use; a pair of bytes that the text repeats
// together at the needle's distance loses to one that it does not. Where even that pair passes
// more than one start in 64 of the sample, the filter grows: the four offsets of the sample's
// rarest bytes, tested together (four loads a block), and where those still do, eight, each
// taken only where it passes at most half the starts of the one before; in random text of two
// letters eight offsets pass a start in 256, of four letters four do. Each width is its own
// instantiation of the loop, out of line, so the pair's loop that every search runs keeps its
// frame and no test of the width sits in a hot loop; the VBMI form hands a wider filter to the
// BW loop. The loops check the evidence after each check of candidates and go on from the next
// pass with the new filter (all starts before it were tested with the old one); a candidate is
// still compared whole, so the filter never changes an answer. A re-choice (300 to 3000
// time-stamp ticks here, by the needle's distinct bytes and the sample) is made from the 256th
// start on, at most once per 64 KiB advanced, and only where 16 KiB of starts remain or where
// the rest would bring more than 256 false candidates at the rate of the evidence (a text whose
// rare bytes are everywhere is worth it a few KiB from its end), so its work is linear in n and a
// short call with few false candidates never makes one; the Two-Way count goes on across it.
//
// The kernels. SSE2 (16 starts per block, MemRarePairSSE2.cpp), AVX2 (32) and AVX-512BW (64), the
// last in two forms (without and with AVX-512VBMI: "avx512" and "avx512vbmi"), each compiled
// with a function target attribute, so that the rest of the library stays generic code that runs
// on any x86 processor with SSE2. The first call chooses the widest kernel that the processor has
// and whose register state the operating system saves (CPUID and XGETBV), the VBMI form where it
// runs, or the one named by SEARCHLIB_MEMRAREPAIR_KERNEL, and keeps it in a function pointer.
// The SSE2 and AVX-512BW kernels first test the starts up to where the loads at s + i are
// aligned, so that from there on each of them reads one cache line (AVX2 does not: a search that
// ends within a few hundred bytes, a common pair's, lost more to that block than it gained).
//
// The reads. A block's loads end at most at haystack + (starts - 1) + max(i, j) + W, and the
// loop runs while a whole block of starts remains, so every load lies inside the n bytes (a
// match starts at most at n - m, and i, j < m). The VBMI form's pass also loads the stream at
// s + i one block past its four, and runs only while that block ends inside the n bytes; its
// aligned loads begin at the first aligned block after the first start. The last starts are one
// block laid to end at the last start (its starts already tested are masked off); fewer starts
// than a block are a narrower kernel's. The first starts (FirstStarts): their blocks' loads as
// the loop's, the last block laid to end at the last start; below a block of starts one load of
// kWidth bytes per byte of the pair, at its stream or ending at the haystack's end; below kWidth
// bytes two loads of 16, 8 or 4 bytes, the first at the haystack and the last ending at its last
// byte, a byte at a time below 4; AtFirstStart reads the needle's m bytes at the haystack. A
// re-choice at the start `next` reads the 1 KiB of starts before it, each with its bytes up to
// the window's last offset or the pair's (below m): at most at next - 1 + m - 1 < starts + m - 1
// = n. A long needle's sample for the span at a reads the haystack from a + m - 4 to a + m - 1,
// a + m - 4 being a start: at most n - 1. No masked load: it would touch no byte outside, but a
// hardware watchpoint on such a byte still fires. The needle is read only within its m bytes.
// Nothing outside either text is read.
#include <stdlib.h>
#include <string.h>

#include <cpuid.h>

#include "rare_pair.h"
#include "searchlib.h"

namespace rare_pair {
namespace {

constexpr unsigned kAsked = 1;  // the processor has been asked
constexpr unsigned kRunsAVX2 = 2;
constexpr unsigned kRunsAVX512 = 4;
constexpr unsigned kRunsAVX512VBMI = 8;

unsigned features = 0;

// The state components the operating system enables (XCR0).
uint64_t EnabledState() {
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t>(high) << 32) | low;
}

unsigned AskProcessor() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    unsigned found = kAsked;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        return found;
    }
    const bool osxsave = (ecx >> 27) & 1;
    if (!osxsave) {
        return found;
    }
    const uint64_t state = EnabledState();
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    const bool ymm_saved = (state & 0x6) == 0x6;    // SSE and AVX state
    const bool zmm_saved = (state & 0xE6) == 0xE6;  // and the opmask and ZMM state
    if (ymm_saved && ((ebx >> 5) & 1)) {            // AVX2
        found |= kRunsAVX2;
    }
    // AVX512F and AVX512BW, and AVX2 too: the AVX-512 kernels' short calls run the AVX2 loop.
    // Every processor with AVX-512BW has AVX2, but a virtual machine may show one without it.
    if (zmm_saved && (found & kRunsAVX2) != 0 && ((ebx >> 16) & 1) && ((ebx >> 30) & 1)) {
        found |= kRunsAVX512;
        if ((ecx >> 1) & 1) {  // AVX512_VBMI
            found |= kRunsAVX512VBMI;
        }
    }
    return found;
}

unsigned Features() {
    unsigned known = __atomic_load_n(&features, __ATOMIC_RELAXED);
    if (known == 0) {
        known = AskProcessor();
        __atomic_store_n(&features, known, __ATOMIC_RELAXED);
    }
    return known;
}

Kernel Widest(bool (*runs)(Kernel)) {
    if (runs(Kernel::AVX512VBMI)) {
        return Kernel::AVX512VBMI;
    }
    if (runs(Kernel::AVX512)) {
        return Kernel::AVX512;
    }
    return runs(Kernel::AVX2) ? Kernel::AVX2 : Kernel::SSE2;
}

const void *FirstCall(const void *haystack, size_t n, const void *needle, size_t m);

// The kernel of MemRarePair, chosen at its first call (every thread that races to it stores
// the same pointer).
Scan chosen = &FirstCall;

Scan Chosen() {
    Scan scan = __atomic_load_n(&chosen, __ATOMIC_RELAXED);
    if (scan == &FirstCall) {
        scan = ScanOf(ChooseKernel(getenv("SEARCHLIB_MEMRAREPAIR_KERNEL"), &KernelRuns));
        __atomic_store_n(&chosen, scan, __ATOMIC_RELAXED);
    }
    return scan;
}

const void *FirstCall(const void *haystack, size_t n, const void *needle, size_t m) {
    return Chosen()(haystack, n, needle, m);
}

const void *FirstFind(const MemRarePairFinder &finder, const void *haystack, size_t n);

// MemRarePairFind's kernel, MemRarePair's, taken at its first call.
Find chosen_find = &FirstFind;

const void *FirstFind(const MemRarePairFinder &finder, const void *haystack, size_t n) {
    const Find find = FindOf(ChosenKernel());
    __atomic_store_n(&chosen_find, find, __ATOMIC_RELAXED);
    return find(finder, haystack, n);
}

// The kernel where it runs, else the widest that runs (a kernel wider than the processor's
// never runs where a narrower one does not).
Scan RunnableScan(Kernel kernel) {
    return ScanOf(KernelRuns(kernel) ? kernel : Widest(&KernelRuns));
}

}  // namespace

const char *KernelName(Kernel kernel) {
    switch (kernel) {
        case Kernel::SSE2: return "sse2";
        case Kernel::AVX2: return "avx2";
        case Kernel::AVX512: return "avx512";
        case Kernel::AVX512VBMI: return "avx512vbmi";
    }
    return "";
}

bool KernelRuns(Kernel kernel) {
    switch (kernel) {
        case Kernel::SSE2: return true;
        case Kernel::AVX2: return (Features() & kRunsAVX2) != 0;
        case Kernel::AVX512: return (Features() & kRunsAVX512) != 0;
        case Kernel::AVX512VBMI: return (Features() & kRunsAVX512VBMI) != 0;
    }
    return false;
}

Kernel ChooseKernel(const char *asked, bool (*runs)(Kernel)) {
    if (asked != nullptr) {
        for (Kernel kernel : kKernels) {
            if (strcmp(asked, KernelName(kernel)) == 0 && runs(kernel)) {
                return kernel;
            }
        }
    }
    return Widest(runs);
}

Kernel ChosenKernel() {
    const Scan scan = Chosen();
    for (Kernel kernel : kKernels) {
        if (ScanOf(kernel) == scan) {
            return kernel;
        }
    }
    return Kernel::SSE2;
}

Scan ScanOf(Kernel kernel) {
    switch (kernel) {
        case Kernel::SSE2: return &ScanSSE2;
        case Kernel::AVX2: return &ScanAVX2;
        case Kernel::AVX512: return &ScanAVX512;
        case Kernel::AVX512VBMI: return &ScanAVX512VBMI;
    }
    return &ScanSSE2;
}

Find FindOf(Kernel kernel) {
    switch (kernel) {
        case Kernel::SSE2: return &FindSSE2;
        case Kernel::AVX2: return &FindAVX2;
        case Kernel::AVX512: return &FindAVX512;
        case Kernel::AVX512VBMI: return &FindAVX512VBMI;
    }
    return &FindSSE2;
}

}  // namespace rare_pair

void MemRarePairPrepare(const void *needle, size_t m, MemRarePairFinder *finder) {
    size_t one = 0;
    size_t other = 0;
    if (m != 0) {
        rare_pair::ChoosePair(static_cast<const uint8_t *>(needle), m, &one, &other);
    }
    finder->needle = needle;
    finder->length = m;
    finder->first = one < other ? one : other;
    finder->second = one < other ? other : one;
}

const void *MemRarePairFind(const MemRarePairFinder *finder, const void *haystack, size_t n) {
    return __atomic_load_n(&rare_pair::chosen_find, __ATOMIC_RELAXED)(*finder, haystack, n);
}

const void *MemRarePair(const void *haystack, size_t n, const void *needle, size_t m) {
    return __atomic_load_n(&rare_pair::chosen, __ATOMIC_RELAXED)(haystack, n, needle, m);
}

const void *MemRarePairSSE2(const void *haystack, size_t n, const void *needle, size_t m) {
    return rare_pair::ScanSSE2(haystack, n, needle, m);
}

const void *MemRarePairAVX2(const void *haystack, size_t n, const void *needle, size_t m) {
    return rare_pair::RunnableScan(rare_pair::Kernel::AVX2)(haystack, n, needle, m);
}

const void *MemRarePairAVX512(const void *haystack, size_t n, const void *needle, size_t m) {
    return rare_pair::RunnableScan(rare_pair::Kernel::AVX512)(haystack, n, needle, m);
}

const void *MemRarePairAVX512VBMI(const void *haystack, size_t n, const void *needle, size_t m) {
    return rare_pair::RunnableScan(rare_pair::Kernel::AVX512VBMI)(haystack, n, needle, m);
}
