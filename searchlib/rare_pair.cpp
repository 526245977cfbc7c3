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

// The offsets among which a re-choice takes its pair: the rarest in the sample.
constexpr size_t kRechoiceOffsets = 4;

}  // namespace

// Each distinct byte of the window is counted once (a vector compare a 16-byte piece). The keys
// count * 65536 + rank * 256 + offset order the offsets; the four least are found by selection.
// A pair's score is its starts in the sample * 2^32 + the product of its bytes' counts (what it
// would pass were the bytes independent), the least score wins.
void ChoosePairBySample(const uint8_t *starts, size_t length, const uint8_t *needle, size_t m,
                        size_t *first, size_t *second) {
    const size_t window = m < kPairWindow ? m : kPairWindow;
    constexpr uint32_t kUncounted = ~uint32_t{0};
    uint32_t count_of[256];
    for (uint32_t &count : count_of) {
        count = kUncounted;
    }
    uint32_t counts[kPairWindow];
    uint32_t keys[kPairWindow];
    for (size_t i = 0; i < window; ++i) {
        const uint8_t byte = needle[i];
        if (count_of[byte] == kUncounted) {
            count_of[byte] = static_cast<uint32_t>(CountByte(starts, length, byte));
        }
        counts[i] = count_of[byte];
        keys[i] = (counts[i] << 16) | (static_cast<uint32_t>(kByteRank[byte]) << 8) |
                  static_cast<uint32_t>(i);
    }
    const size_t taken = window < kRechoiceOffsets ? window : kRechoiceOffsets;
    for (size_t r = 0; r < taken; ++r) {
        for (size_t k = r + 1; k < window; ++k) {
            if (keys[k] < keys[r]) {
                const uint32_t key = keys[r];
                keys[r] = keys[k];
                keys[k] = key;
            }
        }
    }
    const auto score = [&](size_t i, size_t j) {
        return (static_cast<uint64_t>(CountPair(starts, length, needle, i, j)) << 32) |
               (static_cast<uint64_t>(counts[i]) * counts[j]);
    };
    // A pair must sit together at fewer starts than the one to beat: its bytes' counts alone
    // (a sample that lacks its bytes) are not enough to leave a pair that passes no more. (The
    // pair to beat may lie past the window, a long needle's: its own starts, no counts.)
    uint64_t best = static_cast<uint64_t>(CountPair(starts, length, needle, *first, *second)) << 32;
    for (size_t a = 0; a < taken; ++a) {
        for (size_t b = a + 1; b < taken; ++b) {
            const size_t i = keys[a] & 0xFF;
            const size_t j = keys[b] & 0xFF;
            const uint64_t scored = score(i, j);
            if (scored < best) {
                best = scored;
                *first = i;
                *second = j;
            }
        }
    }
}

bool Rechoose(Search &s, size_t next) {
    const bool dense = next - s.falsesFrom <= kRechoiceSpan;
    s.falses = 0;
    s.falsesFrom = next;
    if (!dense || next < s.rechoiceAt || s.starts - next < kRechoiceRest || s.m < 3) {
        return false;
    }
    // (No sum past the largest size_t: a 32-bit haystack may end within the spacing of the top.)
    s.rechoiceAt = s.starts - next > kRechoiceSpacing ? next + kRechoiceSpacing : s.starts;
    size_t one = s.first;
    size_t other = s.second;
    ChoosePairBySample(s.hay + next - kRechoiceSample, kRechoiceSample, s.needle, s.m, &one,
                       &other);
    const size_t first = one < other ? one : other;
    const size_t second = one < other ? other : one;
    if (first == s.first && second == s.second) {
        return false;
    }
    SetPair(s, first, second);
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
