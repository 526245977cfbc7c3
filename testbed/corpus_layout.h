#ifndef TESTBED_CORPUS_LAYOUT_H
#define TESTBED_CORPUS_LAYOUT_H

// The test corpus: one read-only, 16-byte-aligned block of NUL-ended texts, each at a fixed
// offset from a 16-byte boundary, so that the searches see their sources at many alignments.
//
// The block is built at compile time from the table below (the texts in memory order, how each is
// placed, and the offset it must land at). The builder lays the texts out by their placement and
// stops the build if any text lands anywhere but its listed offset, holds a NUL, or is followed by
// too few bytes of the block. searchbench's corpus is the same table with two texts changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kCorpusSize = 4560;
inline constexpr std::size_t kCorpusAlignment = 16;

// Every text is followed by at least this many bytes of the block: the searches read up to 16
// bytes past a source's NUL.
inline constexpr std::size_t kCorpusTrailingBytes = 17;

// The texts, in memory order.
enum class CorpusLabel : uint8_t {
    SmPat1,
    SmPat2,
    SmPat3,
    SmPat4,
    SmPat5,
    SmPat6,
    SmPat7,
    SmPat8,
    SmPat9,
    SzTest1,
    SzMatch1,
    SmSrcA,
    SmSrcADecoy,
    SmSrcUE,
    SmSrcU,
    SmSrcU2,
    SmSrcU3,
    SmSrcU15,
    BigSrcA,
    BigSrcU,
    Mainstr,
    MainExtra1,
    MainExtra2,
    MainExtra3,
    TestSubE,
    TestSubD,
    TestSubX,
    TestSubEx,
    TestSubDx,
    TestSubXx,
    SubExtra1,
    SubExtra2,
    SubExtra3,
};
inline constexpr std::size_t kCorpusTextCount =
    static_cast<std::size_t>(CorpusLabel::SubExtra3) + 1;

enum class Placement : uint8_t {
    Packed,        // directly after the previous text's NUL (then after its filler, if any)
    NextBoundary,  // zero bytes up to the next 16-byte boundary, then the filler, then the text
    Absent,        // not in this block; its bytes are left to the zero run of the next text
};

struct CorpusEntry {
    CorpusLabel label;
    std::string_view name;
    uint16_t offset;  // where the text must start in the block
    Placement placement;
    uint8_t filler;  // k filler bytes 1, 2, ..., k directly before the text
    std::string_view content;
};

namespace corpus_detail {

// "1234567890" 61 times, then the 40-byte tail with the two "X6" pairs at positions 615 and 635.
inline constexpr std::string_view kBigSrcDigits = "1234567890";
inline constexpr std::string_view kBigSrcTail = "1234X6789?12345678901234X678901234567890";
inline constexpr std::size_t kBigSrcLength = 61 * kBigSrcDigits.size() + kBigSrcTail.size();

// BigSrcU is BigSrcA with every 30th byte from position 10 on, through position 580, set to 0xAA.
inline constexpr std::size_t kBigSrcUFirstMarked = 10;
inline constexpr std::size_t kBigSrcUMarkStep = 30;
inline constexpr std::size_t kBigSrcUMarkCount = 20;
inline constexpr char kBigSrcUMark = static_cast<char>(0xAA);

inline constexpr auto kBigSrcA = [] {
    std::array<char, kBigSrcLength> text{};
    std::size_t at = 0;
    for (int copy = 0; copy < 61; ++copy) {
        for (char c : kBigSrcDigits)
            text[at++] = c;
    }
    for (char c : kBigSrcTail)
        text[at++] = c;
    return text;
}();

inline constexpr auto kBigSrcU = [] {
    std::array<char, kBigSrcLength> text = kBigSrcA;
    for (std::size_t i = 0; i < kBigSrcUMarkCount; ++i) {
        text[kBigSrcUFirstMarked - 1 + i * kBigSrcUMarkStep] = kBigSrcUMark;
    }
    return text;
}();

// Mainstr: 14 copies of the unit (the body, sMain bytes), then the tail that alone holds the
// capital "X" and the word "wings".
inline constexpr std::string_view kMainUnit =
    "The time has come the walrus said to speak of many things, of birds + bugs + ceiling wax, "
    "of cabbages and kings. And if the sea is boiling hot and whether pigs have wongs ";
inline constexpr std::size_t kMainUnitCopies = 14;
inline constexpr std::string_view kMainTail =
    "... of bugs and ceiling waX, of cabbages. And if the sea is boiling hot and whether pigs have "
    "wings and fly like elephants in the sky...";

inline constexpr auto kMainstr = [] {
    std::array<char, kMainUnitCopies * kMainUnit.size() + kMainTail.size()> text{};
    std::size_t at = 0;
    for (std::size_t copy = 0; copy < kMainUnitCopies; ++copy) {
        for (char c : kMainUnit)
            text[at++] = c;
    }
    for (char c : kMainTail)
        text[at++] = c;
    return text;
}();

template <std::size_t N>
constexpr std::string_view View(const std::array<char, N> &text) {
    return {text.data(), N};
}

inline constexpr std::string_view kSmSrcU2Text =
    "123456789012a4X6789?12345b78901234X6789c1234567890";

}  // namespace corpus_detail

// sMain: the length of Mainstr's body, the text length that the BM timings pass.
inline constexpr int32_t sMain =
    static_cast<int32_t>(corpus_detail::kMainUnitCopies * corpus_detail::kMainUnit.size());

using CorpusTable = std::array<CorpusEntry, kCorpusTextCount>;

// searchbed's corpus.
inline constexpr CorpusTable kCorpusTexts = [] {
    using enum CorpusLabel;
    using enum Placement;
    using namespace corpus_detail;
    return CorpusTable{{
        {SmPat1, "SmPat1", 0, Packed, 0, "X"},
        {SmPat2, "SmPat2", 2, Packed, 0, "X6"},
        {SmPat3, "SmPat3", 5, Packed, 0, "X67"},
        {SmPat4, "SmPat4", 9, Packed, 0, "X678"},
        {SmPat5, "SmPat5", 14, Packed, 0, "X6789"},
        {SmPat6, "SmPat6", 20, Packed, 0, "X67890"},
        {SmPat7, "SmPat7", 27, Packed, 0, "X678901"},
        {SmPat8, "SmPat8", 35, Packed, 0, "X6789012"},
        {SmPat9, "SmPat9", 44, Packed, 0, "X67890123"},
        {SzTest1, "SzTest1", 62, Packed, 8, "Short test with match string at end: Here it is"},
        {SzMatch1, "SzMatch1", 110, Packed, 0, "Here it is"},
        {SmSrcA, "SmSrcA", 128, NextBoundary, 0, "12345678901234x6789?12345678901234x678901234"},
        {SmSrcADecoy, "SmSrcADecoy", 173, Packed, 0, "X67890"},
        {SmSrcUE, "SmSrcUE", 199, NextBoundary, 7, "123456789012a4X6789"},
        {SmSrcU, "SmSrcU", 225, NextBoundary, 1,
         "123456789012a4X67890?2345b78901234X67890c234567890X6789012345"},
        {SmSrcU2, "SmSrcU2", 290, NextBoundary, 2, kSmSrcU2Text},
        {SmSrcU3, "SmSrcU3", 355, NextBoundary, 3, kSmSrcU2Text},
        {SmSrcU15, "SmSrcU15", 431, NextBoundary, 15, kSmSrcU2Text},
        {BigSrcA, "BigSrcA", 496, NextBoundary, 0, View(kBigSrcA)},
        {BigSrcU, "BigSrcU", 1159, NextBoundary, 7, View(kBigSrcU)},
        {Mainstr, "Mainstr", 1831, NextBoundary, 7, View(kMainstr)},
        {MainExtra1, "MainExtra1", 4362, Packed, 0, "skyxxxxxxxxxxxwings"},
        {MainExtra2, "MainExtra2", 4382, Packed, 0, "Wings"},
        {MainExtra3, "MainExtra3", 4388, Packed, 0, "Wings and fly like elephants in the sky"},
        {TestSubE, "TestSubE", 4428, Packed, 0, "X, of cabbag"},
        {TestSubD, "TestSubD", 4441, Packed, 0, "wings"},
        {TestSubX, "TestSubX", 4447, Packed, 0, "e wings"},
        {TestSubEx, "TestSubEx", 4455, Packed, 0, "X, of ca"},
        {TestSubDx, "TestSubDx", 4464, Packed, 0, "wings an"},
        {TestSubXx, "TestSubXx", 4473, Packed, 0, "e wings "},
        {SubExtra1, "SubExtra1", 4482, Packed, 0, "elephants"},
        {SubExtra2, "SubExtra2", 4492, Packed, 0, "ave wings and fly like elephants in the sky"},
        {SubExtra3, "SubExtra3", 4536, Packed, 0, "ave wi"},
    }};
}();

// A change of one text of a corpus table: its new content, or its removal.
struct CorpusChange {
    CorpusLabel label;
    Placement placement;
    std::string_view content;
};

template <std::size_t N>
constexpr CorpusTable WithChanges(CorpusTable table, const CorpusChange (&changes)[N]) {
    for (const CorpusChange &change : changes) {
        CorpusEntry &text = table[static_cast<std::size_t>(change.label)];
        text.placement = change.placement;
        text.content = change.content;
    }
    return table;
}

struct alignas(kCorpusAlignment) CorpusBlock {
    char bytes[kCorpusSize];
};

namespace corpus_detail {

constexpr std::size_t RoundUpToBoundary(std::size_t offset) {
    return (offset + kCorpusAlignment - 1) / kCorpusAlignment * kCorpusAlignment;
}

// Reports a layout fault: reached during constant evaluation, it stops the build.
inline void CorpusLayoutFault(const char *) {}

}  // namespace corpus_detail

// Lays the texts out by their placements. A text that would not start at its listed offset, a
// text that holds a NUL or is out of memory order, or a block too short for the last text and its
// trailing bytes makes this a non-constant expression: the corpus then does not compile.
consteval CorpusBlock BuildCorpus(const CorpusTable &table) {
    using namespace corpus_detail;
    CorpusBlock block{};
    std::size_t end = 0;  // just past the NUL of the text laid last
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CorpusEntry &text = table[i];
        if (static_cast<std::size_t>(text.label) != i) {
            CorpusLayoutFault("texts out of memory order");
        }
        if (text.placement == Placement::Absent) {
            continue;
        }
        std::size_t start =
            text.placement == Placement::NextBoundary ? RoundUpToBoundary(end) : end;
        for (uint8_t k = 1; k <= text.filler; ++k) {
            block.bytes[start++] = static_cast<char>(k);
        }
        if (start != text.offset) {
            CorpusLayoutFault("a text does not start at its listed offset");
        }
        for (char c : text.content) {
            if (c == '\0') {
                CorpusLayoutFault("a text holds a NUL");
            }
            block.bytes[start++] = c;
        }
        end = start + 1;  // its NUL, already zero
    }
    if (end + kCorpusTrailingBytes > kCorpusSize || kCorpusSize % kCorpusAlignment != 0) {
        CorpusLayoutFault("the block is too short for its last text");
    }
    return block;
}

// The address of a text in a block built from a table.
constexpr const char *TextOf(const CorpusBlock &block, const CorpusTable &table,
                             CorpusLabel label) {
    return block.bytes + table[static_cast<std::size_t>(label)].offset;
}

#endif
