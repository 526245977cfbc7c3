#include "phases/placement.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kAlignmentSpan = 64;
constexpr std::size_t kMiddle = kPlacementPage / 2;

// The places in a page a set's cases go through, by index (see LayoutOf). The crossing comes
// twice: its point moves with the index, and the faults it shows need the point inside a match.
enum class PagePlace : uint8_t { Middle, Start, LastBytes, EndsAtEnd, Across };
constexpr PagePlace kRotation[] = {PagePlace::Middle,    PagePlace::Start,  PagePlace::LastBytes,
                                   PagePlace::EndsAtEnd, PagePlace::Across, PagePlace::Across};
constexpr std::size_t kRotationSize = sizeof kRotation / sizeof kRotation[0];

// A spread of the index over a range, so that the point where a text crosses a page does not
// move in step with the rotation.
std::size_t Spread(std::size_t index, std::size_t range) {
    return static_cast<std::size_t>((static_cast<uint64_t>(index) * 0x9E3779B97F4A7C15ull) >> 40) %
           range;
}

// The offset into a page at which a text of length bytes starts at place, with its start
// alignment; where the place asks another alignment than a fixed one, the text goes into the
// page's last 64 bytes instead (every alignment has a place there).
std::size_t OffsetAt(PagePlace place, std::size_t alignment, bool fixed, std::size_t length,
                     std::size_t index) {
    const std::size_t last_bytes = kPlacementPage - kAlignmentSpan + alignment;
    switch (place) {
        case PagePlace::Middle: return kMiddle + alignment;
        case PagePlace::Start: return fixed && alignment != 0 ? last_bytes : 0;
        case PagePlace::LastBytes: return last_bytes;
        case PagePlace::EndsAtEnd: {
            // Its last byte, or now and then the byte after it (a NUL that ends it), last in the
            // page.
            const std::size_t stored = length + index / kRotationSize % 2;
            const std::size_t offset = (kPlacementPage - stored % kPlacementPage) % kPlacementPage;
            return fixed && offset % kAlignmentSpan != alignment ? last_bytes : offset;
        }
        case PagePlace::Across: {
            // The page ends `before` bytes into the text: 1 to length - 1 (at most a page).
            const std::size_t most = length - 1 < kPlacementPage ? length - 1 : kPlacementPage;
            if (length < 2) {
                return last_bytes;
            }
            if (!fixed) {
                return kPlacementPage - (1 + Spread(index, most));
            }
            const std::size_t first = (kAlignmentSpan - alignment) % kAlignmentSpan == 0
                                          ? kAlignmentSpan
                                          : (kAlignmentSpan - alignment) % kAlignmentSpan;
            if (first > most) {
                return last_bytes;
            }
            const std::size_t before =
                first + kAlignmentSpan * Spread(index, (most - first) / kAlignmentSpan + 1);
            return kPlacementPage - before;
        }
    }
    return kMiddle + alignment;
}

}  // namespace

void FillWith(char *to, std::size_t count, const std::string &unit) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] = unit.empty() ? 'x' : unit[i % unit.size()];
    }
}

TextLayout LayoutOf(const TextCase &c, std::size_t index) {
    const bool fixed = c.alignment >= 0;
    const bool pattern_fixed = c.pattern_alignment >= 0;
    const std::size_t alignment = fixed ? static_cast<std::size_t>(c.alignment) : index % 64;
    const std::size_t pattern_alignment = pattern_fixed
                                              ? static_cast<std::size_t>(c.pattern_alignment)
                                              : (index / 64 * 7 + index) % 64;
    // Over 384 consecutive cases every alignment meets every place (65 is 5 modulo 6).
    const PagePlace place = kRotation[(index + index / 64) % kRotationSize];
    const PagePlace pattern_place =
        kRotation[(index / kRotationSize + index / 384) % kRotationSize];
    TextLayout layout;
    layout.source_offset = c.page_offset >= 0
                               ? static_cast<std::size_t>(c.page_offset)
                               : OffsetAt(place, alignment, fixed, c.source.size(), index);
    layout.pattern_offset =
        c.pattern_page_offset >= 0
            ? static_cast<std::size_t>(c.pattern_page_offset)
            : OffsetAt(pattern_place, pattern_alignment, pattern_fixed, c.pattern.size(), index);
    return layout;
}

void FixLayout(TextCase *c, std::size_t index) {
    const TextLayout layout = LayoutOf(*c, index);
    c->page_offset = static_cast<int>(layout.source_offset);
    c->pattern_page_offset = static_cast<int>(layout.pattern_offset);
    c->alignment = static_cast<int>(layout.source_offset % kAlignmentSpan);
    c->pattern_alignment = static_cast<int>(layout.pattern_offset % kAlignmentSpan);
}

TextPlacement::TextPlacement(std::size_t margin, bool nul_ended)
    : margin_(margin), nul_ended_(nul_ended) {}

char *TextPlacement::Lay(std::unique_ptr<GuardedMemory> &area, const std::string &text,
                         std::size_t offset, const std::string &around) {
    // A page or more of readable bytes before the text whatever its offset, and after it as many
    // again as it is long: a read a little outside the margin reads stale bytes, as it would on
    // the heap, rather than faulting (the read-reach phase is the one that finds such reads).
    const std::size_t before =
        (margin_ + kPlacementPage - 1) / kPlacementPage * kPlacementPage + kPlacementPage;
    const std::size_t needed = before + kPlacementPage + 2 * (text.size() + 1 + margin_);
    if (area == nullptr || area->size() < needed) {
        area.reset();
        area = std::make_unique<GuardedMemory>(2 * needed);
    }
    char *start = area->begin() + before + offset;
    const std::size_t filled_before =
        (margin_ + kAlignmentSpan - 1) / kAlignmentSpan * kAlignmentSpan;
    FillWith(start - filled_before, filled_before, around);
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

routines::Search TextPlacement::PlaceAt(const TextCase &c, const TextLayout &layout) {
    routines::Search search{};
    search.text = Lay(source_area_, c.source, layout.source_offset, c.pattern);
    search.length = c.source.size();
    search.pattern = Lay(pattern_area_, c.pattern, layout.pattern_offset, c.source);
    search.patternLength = c.pattern.size();
    return search;
}

routines::Search TextPlacement::Place(const TextCase &c, std::size_t index) {
    return PlaceAt(c, LayoutOf(c, index));
}

routines::Search TextPlacement::Place(const TextCase &c, std::size_t alignment,
                                      std::size_t pattern_alignment) {
    return PlaceAt(
        c, {kMiddle + alignment % kAlignmentSpan, kMiddle + pattern_alignment % kAlignmentSpan});
}
