// MemRarePair's loop over whole blocks of starts: the scan, its check of candidates and its
// re-choice of the pair, written once over a vector-traits type and instantiated by each kernel
// (the scheme and its reads: MemRarePair.cpp). Included by each kernel's source alone, once it
// has defined RARE_PAIR_TARGET (its function target attribute, empty for SSE2) and its traits:
// each instantiation is then compiled for that kernel's instructions, and the rest of the library
// stays generic. (A template cannot take the attribute as a parameter, and an inline function
// without it could not inline the traits' intrinsics.) Internal to each including source.
//
// The traits V: kWidth, the starts of a block; kBlocks, the blocks of a pass of the loop;
// kAlignedStream, whether the loop begins where the loads of the first byte's stream are aligned
// (one block before it: where split loads cost more than that block); Vec, a vector of kWidth
// bytes; Mask, an unsigned integer of at least kWidth bits; and, each inlined:
//   Splat(byte)                    the byte in every lane
//   Tested(a, b, first, second)    a block's test: lane k tells whether the kWidth bytes at a and
//                                  at b have the pair's first and second byte (broadcast in
//                                  first, second) at k, in the kernel's own form (all ones where
//                                  they do, or zero where they do)
//   With(x, p, byte)               the test x narrowed to the starts k where the byte at p + k
//                                  is the one broadcast in byte (a filter's offset past its pair)
//   Merged(x, y)                   the test of two blocks: a start passes in it where in either
//   Starts(x)                      bit k set where start k passes the test x
//   Any(x)                         whether a start passes the test x
//   Narrower(s, at)                the search from `at` on where fewer starts than a block
//                                  remain in all (a narrower kernel's, or a byte at a time)
//   Bits(p, byte)                  bit k set where byte k of the kWidth bytes at p is the one
//                                  broadcast in byte
#ifndef SEARCHLIB_PAIR_LOOP_H
#define SEARCHLIB_PAIR_LOOP_H

#ifndef RARE_PAIR_TARGET
#error "pair_loop.h needs the including kernel's RARE_PAIR_TARGET"
#endif

#include <type_traits>

#include "rare_pair.h"

// A function of the kernel's loop or of its traits: inlined, with the kernel's instructions.
#define RARE_PAIR_INLINE RARE_PAIR_TARGET __attribute__((always_inline)) inline

namespace rare_pair {
namespace {

// The pair's bytes broadcast, made anew after each check of candidates, not kept across its call
// (which would leave them in memory, reloaded in every pass): the empty asm makes them new values.
template <class V>
struct PairBytes {
    typename V::Vec first;
    typename V::Vec second;
};
template <class V>
RARE_PAIR_INLINE PairBytes<V> Broadcast(const Search &s) {
    uint32_t first_byte = s.firstByte;
    uint32_t second_byte = s.secondByte;
    __asm__("" : "+r"(first_byte), "+r"(second_byte));
    return {V::Splat(static_cast<uint8_t>(first_byte)),
            V::Splat(static_cast<uint8_t>(second_byte))};
}

// The bytes of a filter's N offsets past its pair, broadcast as Broadcast does, and where their
// streams begin: one member each, the rest nested (a pair's N is 0, for which no array exists).
template <class V, size_t N>
struct MoreBytes {
    typename V::Vec byte;
    const uint8_t *at;
    MoreBytes<V, N - 1> rest;
};
template <class V>
struct MoreBytes<V, 0> {};

// The filter's offsets past the pair from the k-th on: N of them.
template <class V, size_t N>
RARE_PAIR_INLINE MoreBytes<V, N> BroadcastMore(const Search &s, size_t k = 0) {
    if constexpr (N == 0) {
        return {};
    } else {
        auto byte = static_cast<uint32_t>(s.moreBytes >> (8 * k)) & 0xFF;
        __asm__("" : "+r"(byte));
        return {V::Splat(static_cast<uint8_t>(byte)), s.hay + ((s.moreOffsets >> (8 * k)) & 0xFF),
                BroadcastMore<V, N - 1>(s, k + 1)};
    }
}

// The test narrowed by the N offsets of `more` at the block of starts from `block`.
template <class V, size_t N>
RARE_PAIR_INLINE typename V::Vec Narrowed(typename V::Vec test, const MoreBytes<V, N> &more,
                                          size_t block) {
    if constexpr (N == 0) {
        return test;
    } else {
        return Narrowed<V, N - 1>(V::With(test, more.at + block, more.byte), more.rest, block);
    }
}

// The test of the block of starts from `block`, a and b the streams of the pair's bytes: by the
// pair, narrowed by the filter's K - 2 offsets past it.
template <class V, size_t K>
RARE_PAIR_INLINE typename V::Vec FilterTest(const uint8_t *a, const uint8_t *b, size_t block,
                                            const PairBytes<V> &bytes,
                                            const MoreBytes<V, K - 2> &more) {
    return Narrowed<V, K - 2>(V::Tested(a + block, b + block, bytes.first, bytes.second), more,
                              block);
}

// Bit k: the start base + k passes the filter of K offsets.
template <class V, size_t K = 2>
RARE_PAIR_INLINE typename V::Mask BlockStarts(const Search &s, size_t base,
                                              const PairBytes<V> &bytes) {
    const MoreBytes<V, K - 2> more = BroadcastMore<V, K - 2>(s);
    return V::Starts(FilterTest<V, K>(s.hay + s.first, s.hay + s.second, base, bytes, more));
}

// The starts from `at` up to where the loads of the first byte's stream are aligned to the block
// (fewer than a block; at + kWidth <= s.starts), by one block; *at becomes that start.
template <class V, size_t K = 2>
RARE_PAIR_INLINE Verdict ScanToAligned(Search &s, size_t *at) {
    using Mask = typename V::Mask;
    const size_t from = *at;
    const uintptr_t address = reinterpret_cast<uintptr_t>(s.hay + s.first + from);
    const size_t head = (0 - address) & (V::kWidth - 1);
    if (head == 0) {
        return {false, nullptr};
    }
    *at = from + head;
    const Mask mask = BlockStarts<V, K>(s, from, Broadcast<V>(s)) &
                      static_cast<Mask>((Mask{1} << head) - 1);  // head < kWidth
    return Candidates(s, from, mask);
}

// The starts from `at` on (at <= s.starts, s.starts >= kWidth): whole blocks, then one block laid
// to end at the last start, its starts before `at` masked off (they were tested already).
template <class V, size_t K = 2>
RARE_PAIR_INLINE const void *ScanRest(Search &s, size_t at) {
    using Mask = typename V::Mask;
    const PairBytes<V> bytes = Broadcast<V>(s);
    for (; at + V::kWidth <= s.starts; at += V::kWidth) {
        const Mask mask = BlockStarts<V, K>(s, at, bytes);
        if (mask != 0) {
            const Verdict verdict = Candidates(s, at, mask);
            if (verdict.done) {
                return verdict.found;
            }
        }
    }
    if (at == s.starts) {
        return nullptr;
    }
    const size_t from = s.starts - V::kWidth;
    const Mask mask =
        BlockStarts<V, K>(s, from, bytes) & static_cast<Mask>(~Mask{0} << (at - from));
    return Candidates(s, from, mask).found;
}

// The candidates of the pass of blocks from `at` on, by their tests. The masks first, each test
// read at a constant index (so that the tests stay in registers, not stored in every pass for the
// loop over the masks to read).
template <class V>
RARE_PAIR_INLINE Verdict PassCandidates(Search &s, size_t at, const typename V::Vec *tests) {
    typename V::Mask masks[V::kBlocks];
#pragma GCC unroll 4
    for (size_t k = 0; k < V::kBlocks; ++k) {
        masks[k] = V::Starts(tests[k]);
    }
    for (size_t k = 0; k < V::kBlocks; ++k) {
        if (masks[k] != 0) {
            const Verdict verdict = Candidates(s, at + V::kWidth * k, masks[k]);
            if (verdict.done) {
                return verdict;
            }
        }
    }
    return {false, nullptr};
}

// Whether a start of the pass passes: one test of all its blocks' tests merged.
template <class V>
RARE_PAIR_INLINE bool AnyStart(const typename V::Vec *tests) {
    typename V::Vec merged = tests[0];
#pragma GCC unroll 4
    for (size_t k = 1; k < V::kBlocks; ++k) {
        merged = V::Merged(merged, tests[k]);
    }
    return V::Any(merged);
}

// The check of a pass's candidates: whether a start of the pass passed, and the verdict of their
// check. A pass of up to 64 starts has its blocks' masks side by side in one, tested at once and
// its candidates taken in one loop (no branch on which block holds them); a wider one merges its
// tests as vectors first, then takes each block's candidates.
struct PassVerdict {
    bool checked;
    Verdict verdict;
};
template <class V>
RARE_PAIR_INLINE PassVerdict CheckPass(Search &s, size_t at, const typename V::Vec *tests) {
    constexpr size_t kPass = V::kBlocks * V::kWidth;
    if constexpr (kPass <= 64) {
        using PassMask = std::conditional_t<(kPass <= 32), uint32_t, uint64_t>;
        PassMask mask = 0;
#pragma GCC unroll 4
        for (size_t k = 0; k < V::kBlocks; ++k) {
            mask |= static_cast<PassMask>(static_cast<PassMask>(V::Starts(tests[k]))
                                          << (V::kWidth * k));
        }
        if (mask == 0) {
            return {false, {false, nullptr}};
        }
        return {true, Candidates(s, at, mask)};
    } else {
        if (!AnyStart<V>(tests)) {
            return {false, {false, nullptr}};
        }
        return {true, PassCandidates<V>(s, at, tests)};
    }
}

// Where a scan by one filter ended: the search's answer (done), or the start to go on from with
// the filter chosen anew. Returned, not stored through a pointer (see Compared).
struct Resumed {
    bool done;
    const void *found;
    size_t next;
};

// The search over the starts from `at` on by the filter of K offsets: kBlocks blocks a pass, each
// of K loads, the first aligned, their tests merged and tested once; fewer starts left than a
// pass: ScanRest. Done with the search's answer, or not done where a check of candidates left
// the evidence for a re-choice and the filter was chosen anew: the scan goes on from the next
// pass with it.
template <class V, size_t K>
RARE_PAIR_INLINE Resumed ScanFiltered(Search &s, size_t at) {
    constexpr size_t kPass = V::kBlocks * V::kWidth;
    if (V::kAlignedStream && at + V::kWidth <= s.starts) {
        const Verdict head = ScanToAligned<V, K>(s, &at);
        if (head.done) {
            return {true, head.found, 0};
        }
    }
    const uint8_t *const a = s.hay + s.first;
    const uint8_t *const b = s.hay + s.second;
    const size_t starts = s.starts;
    PairBytes<V> bytes = Broadcast<V>(s);
    MoreBytes<V, K - 2> more = BroadcastMore<V, K - 2>(s);
    for (; at + kPass <= starts; at += kPass) {
        typename V::Vec tests[V::kBlocks];
#pragma GCC unroll 4
        for (size_t k = 0; k < V::kBlocks; ++k) {
            tests[k] = FilterTest<V, K>(a, b, at + V::kWidth * k, bytes, more);
        }
        const PassVerdict pass = CheckPass<V>(s, at, tests);
        if (pass.checked) {
            if (pass.verdict.done) {
                return {true, pass.verdict.found, 0};
            }
            if (Rechosen(s, at + kPass)) {
                return {false, nullptr, at + kPass};
            }
            bytes = Broadcast<V>(s);
            more = BroadcastMore<V, K - 2>(s);
        }
    }
    return {true, ScanRest<V, K>(s, at), 0};
}

// ScanFiltered out of line, for the filters wider than a pair: the pair's loop, which every search
// runs first, keeps the small frame that a short search needs, and each width's loop a frame of
// its own.
template <class V, size_t K>
RARE_PAIR_TARGET __attribute__((noinline)) Resumed ScanWide(Search &s, size_t at) {
    return ScanFiltered<V, K>(s, at);
}

// The search over the starts from `at` on once a re-choice has taken a filter wider than a
// pair: each width its own loop (no test of the width in the hot loop), a re-choice beginning
// again at the next pass.
template <class V>
RARE_PAIR_TARGET __attribute__((noinline)) const void *ScanWider(Search &s, size_t at) {
    for (;;) {
        const Resumed scan = s.tested == 2             ? ScanWide<V, 2>(s, at)
                             : s.tested == kWideFilter ? ScanWide<V, kWideFilter>(s, at)
                                                       : ScanWide<V, kWidestFilter>(s, at);
        if (scan.done) {
            return scan.found;
        }
        at = scan.next;
    }
}

// The search over the starts from `at` on by the pair, and by the filter that a re-choice takes
// (ScanWider where it is wider), aligned again to its first byte's stream. Fewer starts than a
// block in all: Narrower.
template <class V>
RARE_PAIR_INLINE const void *ScanPairs(Search &s, size_t at) {
    if (s.starts < V::kWidth) {
        return V::Narrower(s, at);
    }
    if (s.tested != 2) {
        return ScanWider<V>(s, at);
    }
    for (;;) {
        const Resumed scan = ScanFiltered<V, 2>(s, at);
        if (scan.done) {
            return scan.found;
        }
        at = scan.next;
        if (s.tested != 2) {
            return ScanWider<V>(s, at);
        }
    }
}

// The starts from `from` to `to` - 1 (to >= kWidth): whole blocks, then one laid to end at the
// start to - 1, its starts before the last whole block's end masked off (those before `from` are
// another span's).
template <class V>
RARE_PAIR_INLINE Verdict ScanSpan(Search &s, size_t from, size_t to) {
    using Mask = typename V::Mask;
    const PairBytes<V> bytes = Broadcast<V>(s);
    size_t at = from;
    for (; at + V::kWidth <= to; at += V::kWidth) {
        const Mask mask = BlockStarts<V>(s, at, bytes);
        if (mask != 0) {
            const Verdict verdict = Candidates(s, at, mask);
            if (verdict.done) {
                return verdict;
            }
        }
    }
    if (at == to) {
        return {false, nullptr};
    }
    const size_t last = to - V::kWidth;
    return Candidates(s, last,
                      BlockStarts<V>(s, last, bytes) & static_cast<Mask>(~Mask{0} << (at - last)));
}

// The starts from `from` to `to` - 1 by the kernel's own search `From` (at least 64 of them: the
// AVX-512VBMI loop's least; at most kSkipAfter * m, so that From does not sample them again, which
// takes twice that), of the haystack cut to end with the bytes of a match at to - 1, so that all
// of it, a switch to Two-Way too, keeps to those starts; the search's pair and work as it leaves
// them.
template <const void *(*From)(Search &, size_t)>
RARE_PAIR_INLINE const void *ScanCut(Search &s, size_t from, size_t to) {
    const size_t n = s.n;
    const size_t starts = s.starts;
    s.starts = to;
    s.n = to + s.m - 1;
    const void *found = From(s, from);
    s.n = n;
    s.starts = starts;
    return found;
}

// The search from `at` on where Samples(s, at): the first kSkipAfter * m starts by the kernel's
// own search; then spans of m - kGram + 1 starts, each passed over where its last start's kGram
// bytes cannot be the needle's (MayHold). A span that may hold a match alone is scanned by blocks;
// a run of such spans (up to kSampledRun, so that no more is sampled ahead than a few passes of
// the loop would scan) by the kernel's own loop, and where the run is that long, kUnsampledRuns
// times as many spans after it unsampled (where nearly every span may hold a match, as in a
// periodic text, a sample costs a tenth of its span's scan); then the starts left after the last
// whole span. A span at a reads the sample up to a + m - 1, a + m - kGram <= starts - 1: inside
// the haystack.
inline constexpr size_t kSampledRun = 16;
inline constexpr size_t kUnsampledRuns = 3;
static_assert((1 + kUnsampledRuns) * kSampledRun <= kSkipAfter, "a run's scan is not sampled");
template <class V, const void *(*From)(Search &, size_t)>
RARE_PAIR_TARGET __attribute__((noinline)) const void *ScanSampled(Search &s, size_t at) {
    const size_t warm = at + kSkipAfter * s.m;
    const void *found = ScanCut<From>(s, at, warm);
    if (found != nullptr) {
        return found;
    }
    NeedleGrams grams;
    TakeGrams(s.needle, s.m, &grams);
    const size_t span = s.m - (kGram - 1);
    at = warm;
    while (span <= s.starts - at) {
        if (!MayHold(grams, s.hay + at + span - 1)) {
            at += span;
            continue;
        }
        size_t to = at + span;
        for (size_t run = 1;
             run < kSampledRun && span <= s.starts - to && MayHold(grams, s.hay + to + span - 1);
             ++run) {
            to += span;
        }
        if (to - at == kSampledRun * span) {
            const size_t unsampled = kUnsampledRuns * kSampledRun * span;
            to = s.starts - to > unsampled ? to + unsampled : s.starts;
        }
        if (to - at == span) {
            const Verdict verdict = ScanSpan<V>(s, at, to);
            if (verdict.done) {
                return verdict.found;
            }
        } else if ((found = ScanCut<From>(s, at, to)) != nullptr) {
            return found;
        }
        at = to;
    }
    return at == s.starts ? nullptr : ScanSpan<V>(s, at, s.starts).found;
}

// The search from the start `at` on after a kernel's first starts (FirstStarts), `work` bytes
// compared in checking candidates so far: by the pair at offsets first and second where Kept (a
// prepared needle's), else by the pair the table chooses; by the kernel's scan From (which needs
// a whole block of starts from `at`), or where that is null or fewer starts are left by the loop
// over its traits (ScanPairs, which takes a haystack of fewer starts than a block too: the first
// starts hand over from a window of fewer at their fifth false candidate). Out of line: the first
// starts keep no frame for it.
template <class V, bool Kept, const void *(*From)(Search &, size_t)>
RARE_PAIR_TARGET __attribute__((noinline)) const void *HandedOver(const uint8_t *hay, size_t n,
                                                                  const uint8_t *x, size_t m,
                                                                  size_t first, size_t second,
                                                                  size_t at, size_t work) {
    Search s = Started(hay, n, x, m, work);
    if (Kept) {
        SetPair(s, first, second);
    } else {
        TakePair(s);
    }
    if constexpr (From == nullptr) {
        return ScanPairs<V>(s, at);
    } else {
        return at + V::kWidth <= s.starts ? From(s, at) : ScanPairs<V>(s, at);
    }
}

// The starts of a haystack of fewer than kWidth (starts < kWidth <= n): bit k set where the start
// k has the pair, from one load of kWidth bytes for each byte of the pair, laid at its stream (its
// bytes at the starts) or, where that would pass the haystack's end, ending at the end.
template <class V>
RARE_PAIR_INLINE typename V::Mask WindowStarts(const uint8_t *hay, size_t n, size_t starts,
                                               const uint8_t *x, size_t first, size_t second) {
    using Mask = typename V::Mask;
    const size_t last = n - V::kWidth;
    const size_t at_first = first < last ? first : last;
    const size_t at_second = second < last ? second : last;
    const Mask bits = (V::Bits(hay + at_first, V::Splat(x[first])) >> (first - at_first)) &
                      (V::Bits(hay + at_second, V::Splat(x[second])) >> (second - at_second));
    return bits & static_cast<Mask>((Mask{1} << starts) - 1);  // starts < kWidth
}

// A search's first starts (m >= 2, m <= n), by the pair at the needle's offsets first < second,
// taken without the table: whole blocks from the first start on, unaligned, each start that passes
// compared with the needle at once (a two-byte needle's pair is all of it: no compare); no search
// state is built. Past `early` starts, or at the kEarlyFalses + 1-th false candidate, the search
// is handed over (HandedOver) with the pair kept where Kept, else with the table's (in a haystack
// of kFirstStartCompared starts or more, a needle at the first start is found before all that:
// AtFirstStart). A haystack whose starts end before `early` is finished here: its last starts by
// one block laid to end at the last start (those tested already masked off); fewer starts than a
// block by WindowStarts, and a haystack of fewer bytes than a block by PairBitsBelow32 (kWidth of
// 32 or less; a wider kernel calls it with kWidth starts or more). No alignment and at most one
// loop, so that a short call pays for no set-up of a long scan and a match in its first bytes is
// found by its first block. Reads: every block's loads end at most at hay + (starts - 1) + (m - 1),
// the haystack's last byte.
template <class V, bool Kept, const void *(*From)(Search &, size_t) = nullptr>
RARE_PAIR_INLINE const void *FirstStarts(const uint8_t *hay, size_t n, const uint8_t *x, size_t m,
                                         size_t first, size_t second, size_t early) {
    using Mask = typename V::Mask;
    const size_t starts = n - m + 1;
    if (starts >= kFirstStartCompared && AtFirstStart(hay, x, m)) {
        return hay;
    }
    size_t base = 0;
    size_t at = 0;
    Mask mask = 0;
    if constexpr (V::kWidth <= 32) {  // a wider kernel takes its few starts itself
        if (starts < V::kWidth) {
            mask = n >= V::kWidth ? WindowStarts<V>(hay, n, starts, x, first, second)
                                  : static_cast<Mask>(PairBitsBelow32(hay, n, starts, x[first],
                                                                      x[second], first, second));
            at = starts;
        }
    }
    const typename V::Vec first_byte = V::Splat(x[first]);
    const typename V::Vec second_byte = V::Splat(x[second]);
    // Whole blocks of starts begin before `end`; those of the first starts before `stop`.
    const size_t end = starts >= V::kWidth ? starts - V::kWidth + 1 : 0;
    const size_t stop = end < early ? end : early;
    size_t work = 0;
    size_t falses = 0;
    for (;;) {
        while (mask == 0 && at < stop) {
            base = at;
            mask =
                V::Starts(V::Tested(hay + first + at, hay + second + at, first_byte, second_byte));
            at += V::kWidth;
        }
        if (mask == 0) {
            if (at < end) {  // past `early`
                return HandedOver<V, Kept, From>(hay, n, x, m, first, second, at, work);
            }
            if (at >= starts) {
                return nullptr;
            }
            base = starts - V::kWidth;
            mask = V::Starts(V::Tested(hay + first + base, hay + second + base, first_byte,
                                       second_byte)) &
                   static_cast<Mask>(~Mask{0} << (at - base));
            at = starts;
            if (mask == 0) {
                return nullptr;
            }
        }
        if (m == 2) {  // the pair is the whole needle: a start that passes is the match
            return hay + base + static_cast<size_t>(__builtin_ctzll(mask));
        }
        for (; mask != 0; mask &= mask - 1) {
            const size_t start = base + static_cast<size_t>(__builtin_ctzll(mask));
            const Compared compared = m <= 16 ? Compared{ShortNeedleAt(hay + start, x, m), m}
                                              : NeedleAt(hay + start, x, m);
            if (compared.equal) {
                return hay + start;
            }
            work += compared.bytes;
            if (++falses > kEarlyFalses) {
                return start + 1 < starts
                           ? HandedOver<V, Kept, From>(hay, n, x, m, first, second, start + 1, work)
                           : nullptr;
            }
        }
    }
}

}  // namespace
}  // namespace rare_pair

#endif
