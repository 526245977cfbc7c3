#include "phases/placement.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kAlignmentSpan = 64;

}  // namespace

void FillWith(char *to, std::size_t count, const std::string &unit) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] = unit.empty() ? 'x' : unit[i % unit.size()];
    }
}

TextPlacement::TextPlacement(std::size_t margin, bool nul_ended)
    : margin_(margin), nul_ended_(nul_ended) {}

char *TextPlacement::Lay(std::vector<char> &area, const std::string &text, std::size_t alignment,
                         const std::string &around) {
    const std::size_t before = (margin_ + kAlignmentSpan - 1) / kAlignmentSpan * kAlignmentSpan;
    const std::size_t needed = kAlignmentSpan + before + kAlignmentSpan + text.size() + 1 + margin_;
    if (area.size() < needed) {
        area.assign(needed * 2, 0);
    }
    const auto base = reinterpret_cast<uintptr_t>(area.data());
    const std::size_t to_boundary = (kAlignmentSpan - base % kAlignmentSpan) % kAlignmentSpan;
    char *start = area.data() + to_boundary + before + alignment % kAlignmentSpan;
    FillWith(start - before, before, around);
    std::memcpy(start, text.data(), text.size());
    char *after = start + text.size();
    std::size_t after_count = margin_ + 1;
    if (nul_ended_) {
        *after++ = '\0';
        --after_count;
    }
    FillWith(after, after_count, around);
    return start;
}

routines::Search TextPlacement::Place(const TextCase &c, std::size_t alignment,
                                      std::size_t pattern_alignment) {
    routines::Search search{};
    search.text = Lay(source_area_, c.source, alignment, c.pattern);
    search.length = c.source.size();
    search.pattern = Lay(pattern_area_, c.pattern, pattern_alignment, c.source);
    search.patternLength = c.pattern.size();
    return search;
}
