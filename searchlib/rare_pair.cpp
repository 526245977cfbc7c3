// MemRarePair's shared pieces (rare_pair.h) that stay out of line: the choice of the pair, by the
// table and again from the haystack, the compare of a long needle, the switch to Two-Way, the
// scalar tail. Generic x86 code with SSE2, the library's baseline.
#include "rare_pair.h"

#include <emmintrin.h>
#include <string.h>

#include "byte_ranks.h"
#include "two_way.h"

namespace rare_pair {

namespace {

// The ranks of needle bytes from..from + 7 below `window`, byte k of the result the rank of byte
// from + k; 0xFF for the bytes past the window.
inline uint64_t RanksOf(const uint8_t *needle, size_t from, size_t window) {
    const size_t end = window < from + 8 ? window : from + 8;
    uint64_t ranks = 0;
    for (size_t i = from; i < end; ++i) {
        ranks |= static_cast<uint64_t>(kByteRank[needle[i]]) << (8 * (i - from));
    }
    const size_t known = end > from ? end - from : 0;
    return known == 8 ? ranks : ranks | (~uint64_t{0} << (8 * known));
}

// The least 16-bit lane of four vectors whose lanes are keys with the top bit flipped (so that
// the signed minimum orders them as unsigned).
inline __m128i LeastLane(__m128i keys) {
    __m128i least = _mm_min_epi16(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_epi16(least, _mm_shufflelo_epi16(least, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_shuffle_epi32(_mm_shufflelo_epi16(least, 0), 0);  // lane 0 everywhere
}

// The lanes of keys equal to those of `least` raised above every key.
inline __m128i Without(__m128i keys, __m128i least) {
    const __m128i equal = _mm_cmpeq_epi16(keys, least);
    return _mm_or_si128(_mm_andnot_si128(equal, keys),
                        _mm_and_si128(equal, _mm_set1_epi16(0x7FFF)));
}

}  // namespace

// The keys rank * 256 + offset of the window's bytes, 16 bits each in four vectors, built from
// the ranks gathered into four 8-byte words (no store of single bytes read back as a vector);
// the offsets past the window get rank 255 and lose to every byte of the window, whose offsets
// are lower. The least key and the least after it, each by a tree of minima.
void ChoosePair(const uint8_t *needle, size_t m, size_t *first, size_t *second) {
    if (m > kLongNeedle) {
        ChoosePairWhole(needle, m, first, second);
        return;
    }
    if (m <= 2) {
        const bool swap = m == 2 && kByteRank[needle[1]] < kByteRank[needle[0]];
        *first = swap ? 1 : 0;
        *second = swap ? 0 : m - 1;
        return;
    }
    const size_t window = m < kPairWindow ? m : kPairWindow;
    const __m128i low = _mm_set_epi64x(static_cast<int64_t>(RanksOf(needle, 8, window)),
                                       static_cast<int64_t>(RanksOf(needle, 0, window)));
    const __m128i high = _mm_set_epi64x(static_cast<int64_t>(RanksOf(needle, 24, window)),
                                        static_cast<int64_t>(RanksOf(needle, 16, window)));
    const __m128i offsets = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i sixteen = _mm_set1_epi8(16);
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i a = _mm_xor_si128(_mm_unpacklo_epi8(offsets, low), flip);
    const __m128i b = _mm_xor_si128(_mm_unpackhi_epi8(offsets, low), flip);
    const __m128i c = _mm_xor_si128(_mm_unpacklo_epi8(_mm_add_epi8(offsets, sixteen), high), flip);
    const __m128i d = _mm_xor_si128(_mm_unpackhi_epi8(_mm_add_epi8(offsets, sixteen), high), flip);
    // Only the vectors that hold a key of the window take part.
    const __m128i ab = window > 8 ? _mm_min_epi16(a, b) : a;
    const __m128i cd = window > 24 ? _mm_min_epi16(c, d) : c;
    const __m128i least = LeastLane(window > 16 ? _mm_min_epi16(ab, cd) : ab);
    const __m128i ab_next =
        window > 8 ? _mm_min_epi16(Without(a, least), Without(b, least)) : Without(a, least);
    const __m128i cd_next =
        window > 24 ? _mm_min_epi16(Without(c, least), Without(d, least)) : Without(c, least);
    const __m128i next = LeastLane(window > 16 ? _mm_min_epi16(ab_next, cd_next) : ab_next);
    *first = static_cast<size_t>(_mm_cvtsi128_si32(least) & 0xFF);
    *second = static_cast<size_t>(_mm_cvtsi128_si32(next) & 0xFF);
}

// The least two keys (rank, offset) so far, the lower offset first on equal ranks: a byte takes
// a place only from a key of strictly higher rank.
void ChoosePairWhole(const uint8_t *needle, size_t m, size_t *first, size_t *second) {
    uint8_t least = kByteRank[needle[0]];
    uint8_t next = kByteRank[needle[1]];
    size_t at_least = 0;
    size_t at_next = 1;
    if (next < least) {
        least = kByteRank[needle[1]];
        next = kByteRank[needle[0]];
        at_least = 1;
        at_next = 0;
    }
    for (size_t i = 2; i < m; ++i) {
        const uint8_t rank = kByteRank[needle[i]];
        if (rank < next) {
            if (rank < least) {
                next = least;
                at_next = at_least;
                least = rank;
                at_least = i;
            } else {
                next = rank;
                at_next = i;
            }
        }
    }
    *first = at_least;
    *second = at_next;
}

namespace {

unsigned Equal16(const uint8_t *a, const uint8_t *b) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb)));
}

}  // namespace

Compared NeedleAt(const uint8_t *h, const uint8_t *x, size_t m) {
    if (m <= 16) {
        return {ShortNeedleAt(h, x, m), m};
    }
    for (size_t k = 0;; k += 16) {
        if (k + 16 > m) {
            k = m - 16;
        }
        if (Equal16(h + k, x + k) != 0xFFFF) {
            return {false, k + 16};
        }
        if (k + 16 == m) {
            return {true, m};
        }
    }
}

namespace {

// The sum of the 16 byte lanes of counts.
size_t LaneSum(__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

// How many of the `length` bytes at p (a multiple of 16, at most 4080: a lane counts to 255) are
// `byte`.
size_t CountByte(const uint8_t *p, size_t length, uint8_t byte) {
    const __m128i key = _mm_set1_epi8(static_cast<char>(byte));
    __m128i counts = _mm_setzero_si128();
    for (size_t k = 0; k < length; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, key));  // a match is -1
    }
    return LaneSum(counts);
}

// How many of the `length` starts from p (as for CountByte) have the needle's byte i at offset i
// and its byte j at offset j.
size_t CountPair(const uint8_t *p, size_t length, const uint8_t *needle, size_t i, size_t j) {
    const __m128i at_i = _mm_set1_epi8(static_cast<char>(needle[i]));
    const __m128i at_j = _mm_set1_epi8(static_cast<char>(needle[j]));
    __m128i counts = _mm_setzero_si128();
    for (size_t k = 0; k < length; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + j + k));
        counts =
            _mm_sub_epi8(counts, _mm_and_si128(_mm_cmpeq_epi8(a, at_i), _mm_cmpeq_epi8(b, at_j)));
    }
    return LaneSum(counts);
}

// How many of the `length` starts from p (as for CountByte) have the needle's bytes at each of
// the filter's offsets.
size_t CountFilter(const uint8_t *p, size_t length, const uint8_t *needle, const Filter &filter) {
    __m128i counts = _mm_setzero_si128();
    for (size_t k = 0; k < length; k += 16) {
        __m128i passes = _mm_set1_epi8(-1);
        for (size_t t = 0; t < filter.count; ++t) {
            const size_t offset = filter.offsets[t];
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + offset + k));
            passes = _mm_and_si128(
                passes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(needle[offset]))));
        }
        counts = _mm_sub_epi8(counts, passes);
    }
    return LaneSum(counts);
}

// The offsets among which a re-choice takes its pair: the rarest in the sample.
constexpr size_t kRechoiceOffsets = 4;

// The offsets of the needle's window ordered by their bytes' counts in a sample: keys count *
// 65536 + rank * 256 + offset, the least kWidestFilter (or all, where the window is shorter) in
// order by selection, and each offset's count.
struct SampleOrder {
    size_t window;
    size_t ordered;  // keys[0..ordered - 1] are the least, in order
    uint32_t counts[kPairWindow];
    uint32_t keys[kPairWindow];
};

// Each distinct byte of the window is counted once (a vector compare a 16-byte piece).
void OrderBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                   SampleOrder *order) {
    const size_t window = m < kPairWindow ? m : kPairWindow;
    constexpr uint32_t kUncounted = ~uint32_t{0};
    uint32_t count_of[256];
    for (uint32_t &count : count_of) {
        count = kUncounted;
    }
    for (size_t i = 0; i < window; ++i) {
        const uint8_t byte = needle[i];
        if (count_of[byte] == kUncounted) {
            count_of[byte] = static_cast<uint32_t>(CountByte(starts, length, byte));
        }
        order->counts[i] = count_of[byte];
        order->keys[i] = (order->counts[i] << 16) | (static_cast<uint32_t>(kByteRank[byte]) << 8) |
                         static_cast<uint32_t>(i);
    }
    const size_t ordered = window < kWidestFilter ? window : kWidestFilter;
    for (size_t r = 0; r < ordered; ++r) {
        for (size_t k = r + 1; k < window; ++k) {
            if (order->keys[k] < order->keys[r]) {
                const uint32_t key = order->keys[r];
                order->keys[r] = order->keys[k];
                order->keys[k] = key;
            }
        }
    }
    order->window = window;
    order->ordered = ordered;
}

// Of the pairs among the four offsets of the sample's rarest bytes, the one that sits together
// at fewest starts, fewest expected by their bytes' counts breaking ties, if fewer than the pair
// first, second; its starts.
size_t BestPair(const uint8_t *starts, size_t length, const uint8_t *needle,
                const SampleOrder &order, size_t *first, size_t *second) {
    const size_t taken = order.ordered < kRechoiceOffsets ? order.ordered : kRechoiceOffsets;
    const auto score = [&](size_t i, size_t j) {
        return (static_cast<uint64_t>(CountPair(starts, length, needle, i, j)) << 32) |
               (static_cast<uint64_t>(order.counts[i]) * order.counts[j]);
    };
    // A pair must sit together at fewer starts than the one to beat: its bytes' counts alone
    // (a sample that lacks its bytes) are not enough to leave a pair that passes no more. (The
    // pair to beat may lie past the window, a long needle's: its own starts, no counts.)
    uint64_t best = static_cast<uint64_t>(CountPair(starts, length, needle, *first, *second)) << 32;
    for (size_t a = 0; a < taken; ++a) {
        for (size_t b = a + 1; b < taken; ++b) {
            const size_t i = order.keys[a] & 0xFF;
            const size_t j = order.keys[b] & 0xFF;
            const uint64_t scored = score(i, j);
            if (scored < best) {
                best = scored;
                *first = i;
                *second = j;
            }
        }
    }
    return static_cast<size_t>(best >> 32);
}

// The filter of the `count` offsets of the sample's rarest bytes, in order.
Filter RarestOffsets(const SampleOrder &order, size_t count) {
    Filter filter{count, {}};
    for (size_t k = 0; k < count; ++k) {
        filter.offsets[k] = order.keys[k] & 0xFF;
    }
    for (size_t r = 0; r < count; ++r) {
        for (size_t k = r + 1; k < count; ++k) {
            if (filter.offsets[k] < filter.offsets[r]) {
                const size_t offset = filter.offsets[r];
                filter.offsets[r] = filter.offsets[k];
                filter.offsets[k] = offset;
            }
        }
    }
    return filter;
}

bool SameFilter(const Filter &one, const Filter &other) {
    if (one.count != other.count) {
        return false;
    }
    for (size_t k = 0; k < one.count; ++k) {
        if (one.offsets[k] != other.offsets[k]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ChoosePairBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                        size_t *first, size_t *second) {
    SampleOrder order;
    OrderBySample(starts, length, needle, m, &order);
    BestPair(starts, length, needle, order, first, second);
}

// The best pair first (from the current filter's first two offsets); where it passes more than
// one start in kDenseFilter, the rarest kWideFilter offsets, and where those still do, the
// rarest kWidestFilter, each taken only where it passes at most half the starts of the filter
// before it. The result replaces the current filter only where it passes at fewer starts.
Filter ChooseFilterBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                            const Filter &current) {
    SampleOrder order;
    OrderBySample(starts, length, needle, m, &order);
    size_t first = current.offsets[0];
    size_t second = current.offsets[1];
    size_t passes = BestPair(starts, length, needle, order, &first, &second);
    Filter chosen{2, {first < second ? first : second, first < second ? second : first}};
    const size_t dense = length / kDenseFilter;
    constexpr size_t kWider[] = {kWideFilter, kWidestFilter};
    for (const size_t count : kWider) {
        if (passes <= dense || order.window < count) {
            break;
        }
        const Filter wider = RarestOffsets(order, count);
        const size_t wider_passes = CountFilter(starts, length, needle, wider);
        if (2 * wider_passes <= passes) {
            chosen = wider;
            passes = wider_passes;
        }
    }
    if (SameFilter(chosen, current) ||
        (current.count != 2 && passes >= CountFilter(starts, length, needle, current))) {
        return current;
    }
    return chosen;
}

Filter FilterOf(const Search &s) {
    Filter filter{s.tested, {s.first, s.second}};
    for (size_t k = 2; k < s.tested; ++k) {
        filter.offsets[k] = (s.moreOffsets >> (8 * (k - 2))) & 0xFF;
    }
    return filter;
}

void SetFilter(Search &s, const Filter &filter) {
    SetPair(s, filter.offsets[0], filter.offsets[1]);
    s.tested = static_cast<uint8_t>(filter.count);
    s.moreOffsets = 0;
    s.moreBytes = 0;
    for (size_t k = 2; k < filter.count; ++k) {
        s.moreOffsets |= static_cast<uint64_t>(filter.offsets[k]) << (8 * (k - 2));
        s.moreBytes |= static_cast<uint64_t>(s.needle[filter.offsets[k]]) << (8 * (k - 2));
    }
}

bool Rechoose(Search &s, size_t next) {
    const size_t span = next - s.falsesFrom;
    const size_t falses = s.falses;
    s.falses = 0;
    s.falsesFrom = next;
    if (span > kRechoiceSpan || next < s.rechoiceAt || s.m < 3) {
        return false;
    }
    // Worth it: enough starts left, or enough false candidates expected in them at the rate of
    // the evidence. (Below kRechoiceRest starts left the product stays far below 2^32.)
    const size_t rest = s.starts - next;
    if (rest < kRechoiceRest && rest * falses <= kRechoiceWorth * span) {
        return false;
    }
    // (No sum past the largest size_t: a 32-bit haystack may end within the spacing of the top.)
    s.rechoiceAt = rest > kRechoiceSpacing ? next + kRechoiceSpacing : s.starts;
    const size_t sample = (next < kRechoiceSample ? next : kRechoiceSample) & ~size_t{15};
    const Filter current = FilterOf(s);
    const Filter chosen =
        ChooseFilterBySample(s.hay + next - sample, sample, s.needle, s.m, current);
    if (SameFilter(chosen, current)) {
        return false;
    }
    SetFilter(s, chosen);
    return true;
}

void TakeGrams(const uint8_t *needle, size_t m, NeedleGrams *grams) {
    memset(grams->words, 0, sizeof grams->words);
    for (size_t i = 0; i + kGram <= m; ++i) {
        const uint32_t hash = GramHash(needle + i);
        grams->words[hash / 64] |= uint64_t{1} << (hash % 64);
    }
}

const void *TwoWayWhole(const uint8_t *hay, size_t n, const uint8_t *x, size_t m) {
    const size_t found = TwoWayFind(hay, n, x, m);
    return found == kNotFound ? nullptr : hay + found;
}

const void *TwoWayFrom(const Search &s, size_t from) {
    return TwoWayWhole(s.hay + from, s.n - from, s.needle, s.m);
}

const void *ScalarFrom(Search &s, size_t at) {
    for (; at < s.starts; ++at) {
        if (s.hay[at + s.first] == s.firstByte && s.hay[at + s.second] == s.secondByte) {
            const Verdict verdict = Candidate(s, at);
            if (verdict.done) {
                return verdict.found;
            }
        }
    }
    return nullptr;
}

}  // namespace rare_pair
