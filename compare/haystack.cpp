#include "haystack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "routine_table.h"

namespace {

constexpr std::size_t kLineAlignment = 64;

struct Margins {
    std::size_t before;  // bytes before the text
    std::size_t after;   // slack bytes after the pattern slot
};

// The most any row of the table may read before a text and past a source's or a pattern's end
// (or past the first bytes of the pattern's storage).
Margins TableMargins() {
    Margins m{0, 0};
    for (const routines::Routine &row : routines::Routines()) {
        m.before = std::max(m.before, row.readsBefore);
        m.after =
            std::max({m.after, row.readsPastSource, row.readsPastPattern, row.readsPatternStorage});
    }
    return m;
}

std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

std::string Describe(const Contestant &c, const char *what, std::size_t needed,
                     std::size_t readable) {
    return std::string("skipped: ") + std::string(c.name) + " may read " + std::to_string(needed) +
           " bytes " + what + ", this memory has " + std::to_string(readable);
}

}  // namespace

Haystack::Haystack(std::string_view text) {
    const Margins margins = TableMargins();
    // Before the text: at least the table's margin, and the text 7 bytes past a line boundary.
    const std::size_t before =
        RoundUp(margins.before + kLineAlignment - kTextOffset, kLineAlignment) + kTextOffset -
        kLineAlignment;
    const std::size_t after = 1 + kPatternRoom + 1 + margins.after;
    const std::size_t used = before + text.size() + after;
    storage_ = std::make_unique<char[]>(used + kLineAlignment);  // zero-filled
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.get());
    char *line = storage_.get() + (kLineAlignment - base % kLineAlignment) % kLineAlignment;
    char *textStart = line + before;
    std::memcpy(textStart, text.data(), text.size());
    slot_ = textStart + text.size() + 1;
    laid_ = {textStart, text.size(), slot_, 0};
    readable_ = {before, after, 0};
}

Haystack::Haystack(const routines::Search &search, Readable readable)
    : laid_(search), readable_(readable) {}

routines::Search Haystack::With(std::string_view pattern) {
    if (slot_ == nullptr || pattern.size() > kPatternRoom) {
        std::fprintf(stderr, "Haystack::With: no slot for a pattern of %zu bytes\n",
                     pattern.size());
        std::abort();
    }
    std::memset(slot_, 0, kPatternRoom + 1);
    std::memcpy(slot_, pattern.data(), pattern.size());
    laid_.patternLength = pattern.size();
    // From the pattern's last byte to the end of the layout.
    readable_.afterPattern = readable_.afterText - 1 - pattern.size();
    return laid_;
}

std::string Haystack::Unfit(const Contestant &contestant, const routines::Search &search) const {
    const routines::Routine &row = *contestant.reads;
    using routines::TextEnd;
    if (row.readsBefore > readable_.beforeText) {
        return Describe(contestant, "before the text", row.readsBefore, readable_.beforeText);
    }
    if (row.sourceEnd == TextEnd::PatternCopy) {
        if (search.pattern <= search.text + search.length) {
            return "skipped: the layout has no copy of the pattern after the text";
        }
    } else {
        const std::size_t nul = row.sourceEnd == TextEnd::Nul ? 1 : 0;
        if (nul + row.readsPastSource > readable_.afterText) {
            return Describe(contestant, "past the text's end", nul + row.readsPastSource,
                            readable_.afterText);
        }
    }
    const std::size_t patternNul = row.patternEnd == TextEnd::Nul ? 1 : 0;
    const std::size_t pastPattern =
        patternNul + routines::PatternReadableAfter(row, search.patternLength);
    if (pastPattern > readable_.afterPattern) {
        return Describe(contestant, "past the pattern's end", pastPattern, readable_.afterPattern);
    }
    return {};
}
