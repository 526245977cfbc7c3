// BMRavDB: Sunday's Quick Search (1990) with 8-bit shifts and the pattern's own copy as the end
// mark.
//
// The byte right after each window gives the shift before the window is compared: m - i for its
// last place i in the pattern, m + 1 when it is not in the pattern. Shifts of 8 bits keep the
// table to 256 bytes, filled with 16 SSE2 stores per call; the copy of the pattern laid after the
// text lets the scan run with no end test at all. The window is compared in 4-byte units: bytes
// 0 to 3, m - 4 to m - 1 and m - 8 to m - 5 first, then from m - 12, m - 16, ... while above 0,
// which covers all m bytes for every m >= 8. The shift is exact, so no occurrence is stepped
// over and the scan stops at the first one in memory order.
//
// Why the reads are safe: the copy is an occurrence the scan cannot step over, so it ends there
// at the latest; every unit compared lies inside a window, and the only byte read beyond a window
// is the one right after it, for the window at the copy pattern + m.
//
// RavShiftTable is one program-wide table, rewritten in full by every call.
#include <emmintrin.h>

#include <cstring>

#include "routine_placement.h"
#include "searchlib.h"
#include "text_limits.h"

namespace {

constexpr int32_t kShortestPattern = 8;   // the unit from m - 8 must lie inside the window
constexpr int32_t kLongestPattern = 254;  // the shift m + 1 must fit in 8 bits
constexpr int kTableStores = 256 / 16;

inline __attribute__((always_inline)) uint32_t LoadUnit(const unsigned char *at) {
    uint32_t unit;
    std::memcpy(&unit, at, sizeof unit);
    return unit;
}

}  // namespace

alignas(16) static uint8_t RavShiftTable[256];

extern "C" SEARCHLIB_ROUTINE_PAGE_START uint32_t BMRavDB(const char *text, const char *pattern,
                                                         int32_t m) {
    if (m < kShortestPattern || m > kLongestPattern) {
        return 0;
    }
    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);

    const __m128i absent = _mm_set1_epi8(static_cast<char>(m + 1));
    auto *table_block = reinterpret_cast<__m128i *>(RavShiftTable);
#pragma GCC unroll 16
    for (int i = 0; i < kTableStores; ++i) {
        _mm_store_si128(table_block + i, absent);
    }
    for (int32_t i = 0; i < m; ++i) {
        RavShiftTable[pat[i]] = static_cast<uint8_t>(m - i);
    }

    const uint32_t head = LoadUnit(pat);
    const uint32_t tail = LoadUnit(pat + m - 4);
    const uint32_t before_tail = LoadUnit(pat + m - 8);
    const auto *window = reinterpret_cast<const unsigned char *>(text);
    for (;;) {
        const uint8_t shift = RavShiftTable[window[m]];
        if (LoadUnit(window) == head && LoadUnit(window + m - 4) == tail &&
            LoadUnit(window + m - 8) == before_tail) {
            int32_t place = m - 12;
            while (place > 0 && LoadUnit(window + place) == LoadUnit(pat + place)) {
                place -= 4;
            }
            if (place <= 0) {
                break;
            }
        }
        window += shift;
    }
    const auto window_address = reinterpret_cast<uintptr_t>(window);
    return window_address + 4u < reinterpret_cast<uintptr_t>(pattern)
               ? text_limits::OffsetOrNone(window_address - reinterpret_cast<uintptr_t>(text))
               : 0u;
}
