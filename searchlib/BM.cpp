// BM: Boyer and Moore's search (1977) with the bad-character rule only, no good-suffix table.
//
// Each window is compared from the pattern's last byte backwards; at the first differing pair,
// with d the source byte there, the window moves by the entry of d minus the bytes already
// matched, at least 1. The entry of d is m - 1 - i for the last place i < m - 1 at which d stands
// in the pattern, m when it stands nowhere there. On text the bad-character rule alone gives
// most of the skips; leaving out the good-suffix table keeps the set-up to one pass over the
// pattern and one table of 256 shifts.
//
// Why the reads stay inside the two runs: the last window tried starts at srclen - m, so every
// compare lies wholly inside the srclen bytes, and the pattern is read only at 0 to m - 1.
//
// The shifts live in the call's own stack frame, built anew on every call: nothing is shared.
#include "routine_placement.h"
#include "searchlib.h"

extern "C" SEARCHLIB_ROUTINE_PAGE_START int32_t BM(int32_t start, const char *source,
                                                   int32_t srclen, const char *pattern, int32_t m) {
    if (m < 2) {
        return -2;
    }
    // Also covers a pattern longer than the source: not a window fits, nothing is read.
    if (start < 0 || srclen < m) {
        return -1;
    }
    const auto *src = reinterpret_cast<const unsigned char *>(source);
    const auto *pat = reinterpret_cast<const unsigned char *>(pattern);

    int32_t shift_of[256];
    for (int32_t &entry : shift_of) {
        entry = m;
    }
    for (int32_t i = 0; i < m - 1; ++i) {
        shift_of[pat[i]] = m - 1 - i;  // a later place overwrites an earlier one
    }

    const int32_t last = srclen - m;  // the last window that fits; no overflow as srclen >= m
    int32_t s = start;
    while (s <= last) {
        int32_t k = m - 1;
        while (src[s + k] == pat[k]) {
            if (k == 0) {
                return s;
            }
            --k;
        }
        // Never 0: an entry of exactly m - 1 - k would mean the byte equals the pattern's at k.
        const int32_t shift = shift_of[src[s + k]] - (m - 1 - k);
        s += shift < 1 ? 1 : shift;  // at most m, so s stays at most srclen: no overflow
    }
    return -1;
}
