#ifndef SEARCHLIB_RARE_PAIR_H
#define SEARCHLIB_RARE_PAIR_H

// What MemRarePair's kernels share (the scheme stands at the top of MemRarePair.cpp): the
// set-up of one search, the check of a candidate with its switch to Two-Way, the scalar tail,
// and which kernels the processor and the operating system run. Not part of the library's
// interface: the shared library keeps these hidden; the tests reach them in the static one.

#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "byte_ranks.h"
#include "searchlib.h"
#include "two_way.h"

namespace rare_pair {

// AVX512 is the AVX-512BW kernel; AVX512VBMI the same kernel whose loop loads each block once
// and builds the second byte's stream by a byte permute of AVX-512VBMI. Narrowest first.
enum class Kernel : uint8_t { SSE2, AVX2, AVX512, AVX512VBMI };
inline constexpr Kernel kKernels[] = {Kernel::SSE2, Kernel::AVX2, Kernel::AVX512,
                                      Kernel::AVX512VBMI};

// "sse2", "avx2", "avx512", "avx512vbmi": the names SEARCHLIB_MEMRAREPAIR_KERNEL takes.
const char *KernelName(Kernel kernel);
// Whether the processor has the kernel's instructions and the operating system saves the state
// of their registers (CPUID, XGETBV). Asked of the processor once.
bool KernelRuns(Kernel kernel);
// The kernel MemRarePair uses: the one named by `asked` where it runs, else the widest that runs.
Kernel ChooseKernel(const char *asked, bool (*runs)(Kernel));
// The kernel that MemRarePair calls: chosen at its first call, or here when it has not been
// called yet, from SEARCHLIB_MEMRAREPAIR_KERNEL as it is then.
Kernel ChosenKernel();

using Scan = const void *(*)(const void *haystack, size_t n, const void *needle, size_t m);
// The kernels themselves, each for a processor that runs it.
const void *ScanSSE2(const void *haystack, size_t n, const void *needle, size_t m);
const void *ScanAVX2(const void *haystack, size_t n, const void *needle, size_t m);
const void *ScanAVX512(const void *haystack, size_t n, const void *needle, size_t m);
const void *ScanAVX512VBMI(const void *haystack, size_t n, const void *needle, size_t m);
Scan ScanOf(Kernel kernel);
// Their searches with a prepared needle (MemRarePairFind).
using Find = const void *(*)(const MemRarePairFinder &finder, const void *haystack, size_t n);
const void *FindSSE2(const MemRarePairFinder &finder, const void *haystack, size_t n);
const void *FindAVX2(const MemRarePairFinder &finder, const void *haystack, size_t n);
const void *FindAVX512(const MemRarePairFinder &finder, const void *haystack, size_t n);
const void *FindAVX512VBMI(const MemRarePairFinder &finder, const void *haystack, size_t n);
Find FindOf(Kernel kernel);

// The two bytes of the pair are chosen among the needle's first kPairWindow bytes, and among all
// of its bytes where it is longer than kLongNeedle.
inline constexpr size_t kLongNeedle = 256;
inline constexpr size_t kPairWindow = 32;
// The switch to Two-Way: when the bytes compared in checking candidates exceed
// kWorkPerByte times the bytes advanced, plus kWorkAllowance.
inline constexpr size_t kWorkPerByte = 8;
inline constexpr size_t kWorkAllowance = 1024;

// The filter chosen again from the haystack (Rechoose): its thresholds, all here. The evidence:
// more than kRechoiceFalses false candidates within kRechoiceSpan bytes advanced, a rate above
// one per 512 bytes, where each of them (a branch miss and a compare, some 30 cycles) costs more
// than the widest kernel's loads of those bytes. The sample: the last kRechoiceSample bytes
// scanned, still in L1, or all the starts before it where fewer are scanned, but never fewer
// than kRechoiceFirst (the first start at which a re-choice may be made). A re-choice costs 300
// to 3000 ticks here (a count of each distinct byte of the needle's window and of a few pairs and
// sets of offsets over the sample), about what 10 to 200 false candidates cost; so one is made
// only where the rest of the haystack is worth it: kRechoiceRest starts or more remain, or the
// rest would bring more than kRechoiceWorth false candidates at the rate of the evidence (a text
// whose rare bytes are everywhere: a few hundred starts of evidence, a few KiB of rest). And at
// most once per kRechoiceSpacing bytes advanced: its work stays linear in n.
inline constexpr size_t kRechoiceFalses = 16;
inline constexpr size_t kRechoiceSpan = 8192;
inline constexpr size_t kRechoiceSample = 1024;
inline constexpr size_t kRechoiceFirst = 256;
inline constexpr size_t kRechoiceRest = 16384;
inline constexpr size_t kRechoiceWorth = 256;
inline constexpr size_t kRechoiceSpacing = 65536;
// A filter of more than two offsets (kWideFilter, then kWidestFilter, of the needle's window)
// takes the pair's place where the best pair passes more than one start in kDenseFilter of the
// sample and the wider filter passes at most half as many: a text of two to four letters, where
// any pair passes a start in 4 or 16. Each offset past the pair costs one load and one vector
// operation a block, less than the false candidates that it spares there.
inline constexpr size_t kWideFilter = 4;
inline constexpr size_t kWidestFilter = 8;
inline constexpr size_t kDenseFilter = 64;

// One search under way.
struct Search {
    const uint8_t *hay;
    size_t n;
    const uint8_t *needle;
    size_t m;
    size_t starts;  // the places a match can start: n - m + 1
    size_t first;   // offsets of the pair in the needle (equal only for a one-byte needle)
    size_t second;
    uint8_t firstByte;
    uint8_t secondByte;
    // The offsets that the filter tests: the pair, or after a re-choice kWideFilter or
    // kWidestFilter of them, the pair's two and those past it (in the needle's window, below
    // 32: byte k of moreOffsets the offset 2 + k, of moreBytes its byte).
    uint8_t tested;
    size_t work;  // bytes compared in checking candidates so far
    // False candidates of this pair since the start falsesFrom, and the first start at which
    // the pair may be chosen again.
    size_t falses;
    size_t falsesFrom;
    size_t rechoiceAt;
    uint64_t moreOffsets;
    uint64_t moreBytes;
};

// A search of the haystack's n bytes for the needle's m (0 < m <= n) before its pair is chosen,
// `work` bytes compared so far.
inline Search Started(const uint8_t *hay, size_t n, const uint8_t *x, size_t m, size_t work) {
    return Search{hay, n, x, m, n - m + 1, 0, 0, 0, 0, 2, work, 0, 0, kRechoiceFirst, 0, 0};
}

// The whole search by Two-Way. Defined in rare_pair.cpp.
const void *TwoWayWhole(const uint8_t *hay, size_t n, const uint8_t *x, size_t m);

// The answer of a search that needs no scan, in *answer: an empty needle (the haystack), one
// longer than the haystack (none). False where the scan is needed.
inline bool AnsweredAtOnce(const uint8_t *hay, size_t n, size_t m, const void **answer) {
    if (m - 1 >= n) {  // m == 0 (wrapped) or m > n
        *answer = m == 0 ? hay : nullptr;
        return true;
    }
    return false;
}

// The two offsets of the rarest bytes of the needle's first kPairWindow, or of all its bytes
// past kLongNeedle, by kByteRank (the lower offset wins a tie; for a one-byte needle both are
// 0). Defined in rare_pair.cpp.
void ChoosePair(const uint8_t *needle, size_t m, size_t *first, size_t *second);

// ChoosePair for a needle longer than kLongNeedle: one pass over its bytes. Defined in
// rare_pair.cpp.
void ChoosePairWhole(const uint8_t *needle, size_t m, size_t *first, size_t *second);

// Sets up s for a scan but for its pair, or answers at once (an empty needle, one longer than
// the haystack): false with the answer in *answer.
inline bool Begin(Search &s, const void *haystack, size_t n, const void *needle, size_t m,
                  const void **answer) {
    const auto *hay = static_cast<const uint8_t *>(haystack);
    const auto *x = static_cast<const uint8_t *>(needle);
    if (AnsweredAtOnce(hay, n, m, answer)) {
        return false;
    }
    s = Started(hay, n, x, m, 0);
    return true;
}

// Makes the needle's offsets `one` and `other` the pair of s, in order: first <= second.
inline void SetPair(Search &s, size_t one, size_t other) {
    s.first = one < other ? one : other;
    s.second = one < other ? other : one;
    s.firstByte = s.needle[s.first];
    s.secondByte = s.needle[s.second];
    s.falses = 0;  // no false candidate of this pair yet
    s.tested = 2;
}

// ChoosePair by AVX-512VBMI's byte permutes, with the same answer: for a processor that runs
// the avx512vbmi kernel. Defined in MemRarePairAVX512.cpp.
void ChoosePairVBMI(const uint8_t *needle, size_t m, size_t *first, size_t *second);
using Chooser = void (*)(const uint8_t *needle, size_t m, size_t *first, size_t *second);

// The pair of s by `choose`. (Chosen into locals, not into s: the search's fields stay in
// registers.)
inline void TakePair(Search &s, Chooser choose = &ChoosePair) {
    size_t rarest = 0;
    size_t next = 0;
    choose(s.needle, s.m, &rarest, &next);
    SetPair(s, rarest, next);
}

// The two offsets of the needle's first kPairWindow bytes whose pair the haystack's `length`
// starts from `starts` (a multiple of 16, at most 4080) pass least: of the four offsets whose
// bytes are rarest in the bytes starts..starts + length - 1 (kByteRank breaking ties), the two
// that sit together at fewest of those starts, fewest expected by their bytes' counts breaking
// ties; `first` and `second` hold the pair to beat, and change only for one that passes at
// fewer starts (a long needle's may lie past the window). Reads the haystack from `starts` to
// starts + length - 1 + m - 1 at most, and the needle's first min(m, kPairWindow) bytes and
// those of the pair to beat. Defined in rare_pair.cpp.
void ChoosePairBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                        size_t *first, size_t *second);

// A filter: the needle's offsets whose bytes a start must have to be a candidate, in order; 2 (a
// pair), kWideFilter or kWidestFilter of them.
struct Filter {
    size_t count;
    size_t offsets[kWidestFilter];
};

// The filter that the haystack's `length` starts from `starts` (as for ChoosePairBySample) pass
// least, to take the place of `current` (a pair, or a wider filter of the window's offsets): the
// pair that ChoosePairBySample chooses from current's first two offsets; where it passes more
// than one start in kDenseFilter, the kWideFilter offsets of the sample's rarest bytes, and where
// those still do, the kWidestFilter rarest, each only where it passes at most half the starts of
// the one before it; current itself unless the result passes at fewer starts. Reads as
// ChoosePairBySample, and the needle's bytes at current's offsets. Defined in rare_pair.cpp.
Filter ChooseFilterBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                            const Filter &current);
// The filter of s, and s with the filter (its pair's false candidates none yet).
Filter FilterOf(const Search &s);
void SetFilter(Search &s, const Filter &filter);

// Called with the evidence (more than kRechoiceFalses false candidates) once the candidates
// before the start `next` are checked: chooses the filter again (ChooseFilterBySample) from the
// bytes scanned before `next` where the evidence came within kRechoiceSpan bytes and a re-choice
// is due and worth it (the thresholds above), and starts the evidence anew. Whether the filter
// changed: the scan then goes on from `next` with it (every start before `next` was tested with
// the filter before).
bool Rechoose(Search &s, size_t next);

// The kernels' loops, after a check of candidates that found no match, all starts before `next`
// tested: whether the scan must go on from `next` with a pair chosen anew.
inline bool Rechosen(Search &s, size_t next) {
    return s.falses > kRechoiceFalses && Rechoose(s, next);
}

// The pair of a search of few starts, where the choice by the table would cost more than its
// better filter saves: the rarer (by the table) of the needle's first two bytes and the rarer of
// its last two, its first and last where those coincide (m of 2 or 3), in order. m >= 2.
// Returned, not stored through pointers (see Compared).
struct PairOffsets {
    size_t first;
    size_t second;
};
inline PairOffsets EdgePair(const uint8_t *x, size_t m) {
    size_t low = kByteRank[x[1]] < kByteRank[x[0]] ? 1 : 0;
    size_t high = kByteRank[x[m - 2]] < kByteRank[x[m - 1]] ? m - 2 : m - 1;
    if (low >= high) {
        low = 0;
        high = m - 1;
    }
    return {low, high};
}

// Begin and TakePair.
inline bool Prepare(Search &s, const void *haystack, size_t n, const void *needle, size_t m,
                    const void **answer) {
    if (!Begin(s, haystack, n, needle, m, answer)) {
        return false;
    }
    TakePair(s);
    return true;
}

struct Verdict {
    bool done;  // found is the answer of the whole search
    const void *found;
};

inline uint64_t Load64(const uint8_t *p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t Load32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint16_t Load16(const uint8_t *p) {
    uint16_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Whether the m bytes at h are the m bytes at x, and the bytes compared to tell. Up to 16
// bytes: two loads of each text that overlap, the first at its start, the last ending at its
// last byte (8, 4 or 2 bytes each by m); longer: 16-byte pieces, the last one ending at the last
// byte. Reads h and x bytes 0 to m - 1 only. Returned, not stored through a pointer: under
// AddressSanitizer a local whose address is taken in the inlined check of every candidate needs
// a cleanup, and a C program that links the static library has no C++ runtime for one.
struct Compared {
    bool equal;
    size_t bytes;
};
Compared NeedleAt(const uint8_t *h, const uint8_t *x, size_t m);

inline bool ShortNeedleAt(const uint8_t *h, const uint8_t *x, size_t m) {
    if (m >= 8) {
        return ((Load64(h) ^ Load64(x)) | (Load64(h + m - 8) ^ Load64(x + m - 8))) == 0;
    }
    if (m >= 4) {
        return ((Load32(h) ^ Load32(x)) | (Load32(h + m - 4) ^ Load32(x + m - 4))) == 0;
    }
    if (m >= 2) {
        return ((Load16(h) ^ Load16(x)) | (Load16(h + m - 2) ^ Load16(x + m - 2))) == 0;
    }
    return h[0] == x[0];
}

// A search's first starts: up to kEarlyStarts of them are tested from the first start on by the
// pair a kernel's entry takes without the table (its needle's edges, or a prepared pair), each
// start that passes checked at once; the kEarlyFalses + 1-th false candidate hands the search over
// to its kernel's loop.
// With a prepared pair, the table's, they only spare a short search the alignment and the set-up
// of the loop: kPreparedEarlyStarts.
inline constexpr size_t kEarlyStarts = 2048;
inline constexpr size_t kPreparedEarlyStarts = 512;
inline constexpr size_t kEarlyFalses = 4;

// The Piece bytes at p (16, 8 or 4) in the low lanes of a vector.
template <size_t Piece>
inline __m128i PieceAt(const uint8_t *p) {
    if constexpr (Piece == 16) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    } else if constexpr (Piece == 8) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    } else {
        return _mm_cvtsi32_si128(static_cast<int32_t>(Load32(p)));
    }
}
// Bit k: byte k of the n bytes at hay (Piece <= n <= 2 * Piece) is the one broadcast in byte. From
// two loads of Piece bytes that overlap, the first at hay and the last ending at its last byte,
// put side by side (the bytes both hold give the same bits).
template <size_t Piece>
inline uint32_t PieceBits(const uint8_t *hay, size_t n, __m128i byte) {
    constexpr uint32_t kPiece = (uint32_t{1} << Piece) - 1;
    const auto low =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(PieceAt<Piece>(hay), byte)));
    const auto high = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(PieceAt<Piece>(hay + n - Piece), byte)));
    return (low & kPiece) | ((high & kPiece) << (n - Piece));
}
// Bit k: the start k of the n bytes at hay has first_byte at first and second_byte at second.
template <size_t Piece>
inline uint32_t PairBitsOfPieces(const uint8_t *hay, size_t n, uint8_t first_byte,
                                 uint8_t second_byte, size_t first, size_t second) {
    const uint32_t at_first =
        PieceBits<Piece>(hay, n, _mm_set1_epi8(static_cast<char>(first_byte)));
    const uint32_t at_second =
        PieceBits<Piece>(hay, n, _mm_set1_epi8(static_cast<char>(second_byte)));
    return (at_first >> first) & (at_second >> second);
}
// The pair's bits over all starts of a haystack of n < 32 bytes (starts = n - m + 1, m >= 2): bit
// k set where the start k has the needle's bytes at offsets first and second. From two pieces of
// 16, 8 or 4 bytes (PairBitsOfPieces), a byte at a time below 4 bytes. Reads hay bytes 0 to n - 1
// only.
inline uint32_t PairBitsBelow32(const uint8_t *hay, size_t n, size_t starts, uint8_t first_byte,
                                uint8_t second_byte, size_t first, size_t second) {
    uint32_t bits = 0;
    if (n >= 16) {
        bits = PairBitsOfPieces<16>(hay, n, first_byte, second_byte, first, second);
    } else if (n >= 8) {
        bits = PairBitsOfPieces<8>(hay, n, first_byte, second_byte, first, second);
    } else if (n >= 4) {
        bits = PairBitsOfPieces<4>(hay, n, first_byte, second_byte, first, second);
    } else {
        for (size_t k = 0; k < starts; ++k) {
            bits |= static_cast<uint32_t>(hay[k + first] == first_byte &&
                                          hay[k + second] == second_byte)
                    << k;
        }
    }
    return bits & ((uint32_t{1} << starts) - 1);  // starts < 32
}

// Whether a needle of 2 to 16 bytes (m <= n) lies at the haystack's first start: a few words
// compared, so that a call whose match is its first start (the next of overlapping matches in a
// run, a text that begins with its needle) is answered before any set-up of its scan. Asked where
// the haystack has kFirstStartCompared starts or more: a shorter one's first block finds that
// match as soon, and its calls would pay the compare for nothing.
inline constexpr size_t kFirstStartCompared = 128;
inline bool AtFirstStart(const uint8_t *hay, const uint8_t *x, size_t m) {
    return m <= 16 && ShortNeedleAt(hay, x, m);
}

// The rest of the search from `from` on, by Two-Way.
const void *TwoWayFrom(const Search &s, size_t from);

// The start `at` passed the pair filter: compares the needle there, and when the work of such
// compares has outgrown the bytes advanced, finishes the search from at + 1 with Two-Way.
inline Verdict Candidate(Search &s, size_t at) {
    const uint8_t *h = s.hay + at;
    const Compared compared =
        s.m <= 16 ? Compared{ShortNeedleAt(h, s.needle, s.m), s.m} : NeedleAt(h, s.needle, s.m);
    if (compared.equal) {
        return {true, h};
    }
    ++s.falses;
    s.work += compared.bytes;
    if (s.work > kWorkPerByte * at + kWorkAllowance) {
        return {true, TwoWayFrom(s, at + 1)};
    }
    return {false, nullptr};
}

// Each start of the mask (bit j: the start base + j), lowest first.
template <typename Mask>
inline Verdict Candidates(Search &s, size_t base, Mask mask) {
    while (mask != 0) {
        const Verdict verdict = Candidate(s, base + static_cast<size_t>(__builtin_ctzll(mask)));
        if (verdict.done) {
            return verdict;
        }
        mask &= mask - 1;
    }
    return {false, nullptr};
}

// The SSE2 kernel's search over the starts from `at` on: the tail of the wider kernels where
// fewer starts remain than their block holds.
const void *ScanFrom16(Search &s, size_t at);

// The search over the starts from `at` on, a byte at a time: for the last few starts.
const void *ScalarFrom(Search &s, size_t at);

// Long needles far from the haystack's end: the haystack sampled. A match at a start of the span
// a..a + m - kGram holds the haystack's kGram bytes at a + m - kGram, the span's last start, as
// the needle's at some offset; so where no kGram bytes of the needle hash as those do, the span
// holds no match and is passed over. The needle's hashes are kept as bits, kGramBits of hash
// (8 KiB, on the stack, 6 % set by a needle of 4096 bytes). They are taken only for a needle
// longer than kLongNeedle and past the first kSkipAfter * m starts, scanned as usual, and only
// where as many starts remain again: the call that ends early never pays for them, and one that
// ends soon after pays at most a little more than those starts' scan (the bits cost 1.4 ticks a
// needle byte here, what the AVX-512 loop takes for about 50 bytes, the SSE2 loop for 25).
inline constexpr size_t kGram = 4;
inline constexpr size_t kGramBits = 16;
inline constexpr size_t kSkipAfter = 64;
struct NeedleGrams {
    uint64_t words[(size_t{1} << kGramBits) / 64];
};
// The bits of the hashes of the needle's m - kGram + 1 runs of kGram bytes (m >= kGram). Defined
// in rare_pair.cpp.
void TakeGrams(const uint8_t *needle, size_t m, NeedleGrams *grams);
inline uint32_t GramHash(const uint8_t *p) {
    return (Load32(p) * 0x9E3779B1u) >> (32 - kGramBits);  // Knuth's multiplicative hash
}
// Whether the kGram bytes at p hash as some of the needle's do.
inline bool MayHold(const NeedleGrams &grams, const uint8_t *p) {
    const uint32_t hash = GramHash(p);
    return ((grams.words[hash / 64] >> (hash % 64)) & 1) != 0;
}
// Whether the search from `at` on passes over spans: a long needle, more than twice kSkipAfter *
// m starts left. (Divided, not multiplied: no product past the largest size_t.)
inline bool Samples(const Search &s, size_t at) {
    return s.m > kLongNeedle && (s.starts - at) / 2 / kSkipAfter > s.m;
}

// One-byte needles. Their search is a byte scan, not the pair's: one load a block, no candidate
// to check (a start that has the byte is the match). Each kernel scans at its width; what they
// share is here.

// Bit 8k + 7 of the result is set at the word's first zero byte k (bytes above it may be set
// too: a borrow runs only upwards), no bit where it has none.
template <typename Word>
inline Word ZeroBytes(Word word) {
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;  // 0x0101...01
    return static_cast<Word>((word - kOnes) & ~word & (kOnes << 7));
}

// The first of the n bytes at hay (sizeof(Word) <= n <= 2 * sizeof(Word)) that is `byte`, or
// null: two words that overlap, the first at hay and the last ending at its last byte.
template <typename Word>
inline const void *ByteInTwoWords(const uint8_t *hay, size_t n, uint8_t byte) {
    const Word spread = static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFF * byte);
    Word head = 0;
    Word tail = 0;
    memcpy(&head, hay, sizeof head);
    memcpy(&tail, hay + n - sizeof tail, sizeof tail);
    head = ZeroBytes<Word>(head ^ spread);
    tail = ZeroBytes<Word>(tail ^ spread);
    if (head != 0) {
        return hay + __builtin_ctzll(head) / 8;
    }
    return tail != 0 ? hay + n - sizeof tail + __builtin_ctzll(tail) / 8 : nullptr;
}

// The first of the n bytes at hay (n < 32) that is `byte`, or null: two 16-byte loads that
// overlap, the first at hay and the last ending at its last byte, for 16 bytes or more; else two
// words of 8 or of 4 bytes so laid, and a byte at a time below 4. Reads hay bytes 0 to n - 1 only.
inline const void *ByteBelow32(const uint8_t *hay, size_t n, uint8_t byte) {
    if (n >= 16) {
        const __m128i key = _mm_set1_epi8(static_cast<char>(byte));
        const auto head = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay)), key)));
        const auto tail = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + n - 16)), key)));
        if (head != 0) {
            return hay + __builtin_ctz(head);
        }
        return tail != 0 ? hay + n - 16 + __builtin_ctz(tail) : nullptr;
    }
    if (n >= 8) {
        return ByteInTwoWords<uint64_t>(hay, n, byte);
    }
    if (n >= 4) {
        return ByteInTwoWords<uint32_t>(hay, n, byte);
    }
    for (size_t k = 0; k < n; ++k) {
        if (hay[k] == byte) {
            return hay + k;
        }
    }
    return nullptr;
}

// The SSE2 kernel's byte scan of the n bytes at hay (n >= 1). Defined in MemRarePairSSE2.cpp.
const void *ByteScan16(const uint8_t *hay, size_t n, uint8_t byte);

}  // namespace rare_pair

#endif
