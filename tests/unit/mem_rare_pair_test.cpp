// MemRarePair, each of its kernels and its prepared form: memmem's answers on rows of cases and on
// random texts, the texts against guard pages and in exact allocations at every alignment, the
// switch to Two-Way, Two-Way itself, the choice of the pair (by the table, and again from the
// haystack where it keeps passing false candidates) and of the kernel. A kernel that this
// processor or its operating system does not run is skipped, with the instructions it needs as
// the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "byte_ranks.h"
#include "guarded_memory.h"
#include "model.h"
#include "rare_pair.h"
#include "routine_table.h"
#include "search_test_texts.h"
#include "searchlib.h"
#include "two_way.h"

namespace {

using namespace search_test;
using namespace std::string_literals;
using namespace std::string_view_literals;
using routines::MemmemFunction;

int64_t Model(std::string_view hay, std::string_view needle) {
    return routines::ModelFind({hay.data(), hay.size(), needle.data(), needle.size()});
}

int64_t OffsetOf(const void *found, const char *hay) {
    return found == nullptr ? routines::kNoMatch : static_cast<const char *>(found) - hay;
}

// The prepared form with one kernel: MemRarePairPrepare, then the kernel's search with the
// finder, which must leave the finder as it was.
template <rare_pair::Kernel kKernel>
const void *PreparedWith(const void *hay, std::size_t n, const void *needle, std::size_t m) {
    MemRarePairFinder finder;
    MemRarePairPrepare(needle, m, &finder);
    const MemRarePairFinder before = finder;
    const void *found = rare_pair::FindOf(kKernel)(finder, hay, n);
    EXPECT_TRUE(finder.needle == before.needle && finder.length == before.length &&
                finder.first == before.first && finder.second == before.second);
    return found;
}

struct PreparedKernel {
    std::string_view name;
    rare_pair::Kernel kernel;
    MemmemFunction search;
};
constexpr PreparedKernel kPreparedKernels[] = {
    {"PreparedSSE2", rare_pair::Kernel::SSE2, &PreparedWith<rare_pair::Kernel::SSE2>},
    {"PreparedAVX2", rare_pair::Kernel::AVX2, &PreparedWith<rare_pair::Kernel::AVX2>},
    {"PreparedAVX512", rare_pair::Kernel::AVX512, &PreparedWith<rare_pair::Kernel::AVX512>},
    {"PreparedAVX512VBMI", rare_pair::Kernel::AVX512VBMI,
     &PreparedWith<rare_pair::Kernel::AVX512VBMI>},
};

// The rows of the routine, of each of its kernels and of its prepared form, and the prepared
// form with each kernel.
class MemRarePairRow : public testing::TestWithParam<std::string_view> {
  protected:
    void SetUp() override {
        for (const PreparedKernel &prepared : kPreparedKernels) {
            if (prepared.name == GetParam()) {
                if (!rare_pair::KernelRuns(prepared.kernel)) {
                    GTEST_SKIP() << "the " << rare_pair::KernelName(prepared.kernel)
                                 << " kernel does not run here";
                }
                search_ = prepared.search;
                return;
            }
        }
        const routines::Routine &row = routines::RoutineNamed(GetParam());
        if (!routines::RunsHere(row)) {
            GTEST_SKIP() << row.name << " needs " << row.needs
                         << ", which this processor or its operating system does not run";
        }
        search_ = reinterpret_cast<MemmemFunction>(row.function);
    }
    // Haystack and needle each in an allocation of exactly their bytes.
    int64_t Exact(std::string_view hay, std::string_view needle, std::size_t alignment = 0) const {
        const ExactBuffer hay_copy(hay, alignment);
        const ExactBuffer needle_copy(needle, (alignment * 7) % 16);
        return OffsetOf(search_(hay_copy.data(), hay.size(), needle_copy.data(), needle.size()),
                        hay_copy.data());
    }
    MemmemFunction search_ = nullptr;
};

std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (const std::string_view piece : pieces) {
        joined.append(piece);
    }
    return joined;
}

struct Case {
    std::string hay;
    std::string needle;
};

// The needle whose pair by the table keeps passing false candidates in FalsePairs: "Q" and "Z",
// the table's rarest two, two bytes apart; its "k" is in no unit.
constexpr std::string_view kFalsePairNeedle = "QeZek";

// `units` times 64 bytes, each "QeZee" and 59 "e": a false candidate of the table's pair every
// 64 bytes, enough that the pair is chosen again once a thousand bytes and more are scanned.
std::string FalsePairs(std::size_t units) {
    std::string text;
    for (std::size_t k = 0; k < units; ++k) {
        text += "QeZee";
        text.append(59, 'e');
    }
    return text;
}

// `length` letters drawn from the alphabet, the same for a seed on every platform.
std::string RandomOver(std::string_view alphabet, std::size_t length, uint32_t seed) {
    std::string text;
    uint32_t state = seed;
    for (std::size_t k = 0; k < length; ++k) {
        state = state * 1664525u + 1013904223u;
        text += alphabet[(state >> 16) % alphabet.size()];
    }
    return text;
}

// Texts of two and four letters whose needle's every pair passes a start in 4 or 16: a few
// hundred starts in, the filter is chosen again, wider, though the haystack is a few KiB.
const std::string kTwoLetterNeedle = RandomOver("qz", 32, 7);
const std::string kFourLetterNeedle = RandomOver("ACGT", 12, 8);
std::string TwoLetters(std::size_t length) {
    return RandomOver("qz", length, 17);
}
std::string FourLetters(std::size_t length) {
    return RandomOver("ACGT", length, 18);
}

// The table's pair passing a false candidate every 64 bytes, tens of thousands of bytes long: the
// pair is chosen again from the haystack. No match, a match long after the re-choice, one before
// it. And the texts of two and four letters: a match at their end, none, one in the middle.
std::vector<Case> RechoiceCases() {
    const std::string needle(kFalsePairNeedle);
    return {{FalsePairs(400), needle},
            {Join({FalsePairs(380), needle, FalsePairs(20)}), needle},
            {Join({FalsePairs(8), needle, FalsePairs(392)}), needle},
            {Join({TwoLetters(3000), kTwoLetterNeedle}), kTwoLetterNeedle},
            {TwoLetters(3000), kTwoLetterNeedle},
            {Join({FourLetters(1700), kFourLetterNeedle, FourLetters(900)}), kFourLetterNeedle},
            {FourLetters(2600), kFourLetterNeedle}};
}

// Cases that tell the parts of the scheme apart: the empty needle, a needle as long as the
// haystack or longer, one byte, the pair's bytes right but the rest wrong, matches in the last
// block and in the tail, needles of 15, 16, 17 and 32 bytes around the compare's switch from two
// overlapping loads to 16-byte pieces, NUL and high bytes, a rare byte beyond the pair's window,
// a short haystack whose pair lies late in the needle, a long needle (Two-Way at once), and
// haystacks of a thousand bytes and more for the widest kernel's loop.
std::vector<Case> Cases() {
    const auto e = [](std::size_t count) { return std::string(count, 'e'); };
    std::vector<Case> cases = {
        {"", ""},
        {"abc", ""},
        {"", "a"},
        {"ab", "abc"},
        {"abc", "abc"},
        {"abd", "abc"},
        {"hello world", "o"},
        {"hello world", "d"},
        {"hello world", "x"},
        {"the theme of the thesis", "thesis"},
        {"zqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzqzq!", "zqzq!"},
        {"a\0b\0c\0"s, "\0c"s},
        {"\xff\xfe\x80\x7f\x01\xff\x80"s, "\x80\x7f\x01"s},
        {Join({e(70), "zy"}), "zy"},
        {Join({e(63), "Qe"}), "Qe"},
        {Join({e(100), "q", e(15)}), Join({"q", e(15)})},
        {Join({e(100), "q", e(16)}), Join({e(16), "q"})},
        {Join({e(200), "zq", e(15), "!"}), Join({"zq", e(15), "!"})},
        {Join({e(40), "zq", e(30), "!"}), Join({"zq", e(30), "!"})},
        // the pair's window is the first 32 bytes: the rare byte after them is not the filter
        {Join({e(130), "Z"}), Join({e(40), "Z"})},
        // fewer starts than a block, the pair late in the needle: the one window of the
        // haystack that holds the pair at every start ends at the haystack's end
        {Join({e(30), "Zq", e(2)}), Join({e(25), "Zq"})},
        {Join({e(30), "Zq", e(2)}), Join({e(25), "Zx"})},
        // past the starts tested before the pair is chosen (2048 in the widest kernel): the
        // match in the last block; and those first blocks left early for their false candidates
        {Join({e(2200), "zy"}), "zy"},
        {Join({e(2500), "Z", e(600)}), Join({e(4), "Z", e(4)})},
        {Join({e(300), "Q", e(299), "q"}), Join({"Q", e(299), "q"})},
        {Join({e(300), "Q", e(299), "Q", e(299), "q"}), Join({"Q", e(299), "q"})},
        // haystacks long enough for the AVX-512 loop's passes of four blocks: false candidates
        // in several blocks of a pass, a match at the last start, the pair 31 bytes apart, a
        // one-byte needle (the pair's bytes 0 apart)
        {Join({e(600), "QZef", e(61), "QZef", e(120), "QZef", e(200), "QZee", e(40)}), "QZee"},
        {Join({e(1100), "QZef", e(7), "QZee"}), "QZee"},
        {Join({e(900), "Q", e(30), "Y", "Q", e(30), "Z", e(3)}), Join({"Q", e(30), "Z"})},
        {Join({e(1000), "Z", e(5)}), "Z"},
    };
    for (const Case &c : RechoiceCases()) {
        cases.push_back(c);
    }
    // the first blocks of a needle of three bytes or fewer test every byte: the first and last
    // right but the middle wrong is no match, before the pair is chosen, in the last block and
    // after the pair takes over
    cases.push_back({Join({e(70), "tqe", e(5), "tze", e(20)}), "tze"});
    cases.push_back({Join({e(70), "tqe", e(5), "tqe"}), "tze"});
    cases.push_back({Join({e(2100), "tqetze"}), "tze"});
    // five false candidates in one of the first blocks hand it to the pair at the start after
    // the fifth; the match in that same block, and in a last block shorter than two
    for (const std::size_t before : {10, 2000}) {
        std::string hay = e(before);
        for (int k = 0; k < 6; ++k) {
            hay += "QxyZ";
        }
        cases.push_back({Join({hay, "QabZ", e(100)}), "QabZ"});
        cases.push_back({Join({hay, "QabZ"}), "QabZ"});
    }
    // needles of 17 to 129 bytes, around the sizes of the first blocks' compare (two loads of 16
    // or of 32 bytes that overlap, 64-byte pieces past 64 bytes), after a copy that differs in
    // one byte: near its start, in its middle, near its end
    for (const std::size_t m : {17, 31, 32, 33, 63, 64, 65, 100, 129}) {
        std::string needle = "Q";
        for (std::size_t k = 1; k + 1 < m; ++k) {
            needle += static_cast<char>('a' + k % 26);
        }
        needle += "Z";
        for (const std::size_t wrong : {std::size_t{2}, m / 2, m - 3}) {
            std::string near = needle;
            near[wrong] = '#';
            cases.push_back({Join({e(50), near, e(20), needle, e(30)}), needle});
        }
    }
    // needles over 256 bytes take their pair from all their bytes: a periodic needle whose
    // rare byte is its last, found late and not at all in a run of its common byte; rare bytes
    // past the first 32, after a copy that differs in its last byte; the pair 600 bytes apart
    // (the permute's loop needs them within 32); the pair passing a false candidate every 64
    // bytes, so that it is weighed again from the haystack
    {
        const auto a = [](std::size_t count) { return std::string(count, 'a'); };
        const std::string periodic = Join({a(299), "b"});
        cases.push_back({Join({a(2000), periodic, a(10)}), periodic});
        cases.push_back({a(3000), periodic});
        const std::string middle = Join({e(500), "Zq", e(500)});
        cases.push_back(
            {Join({e(700), middle.substr(0, 1001), "x", e(300), middle, e(50)}), middle});
        const std::string far = Join({"Q", e(600), "Z"});
        cases.push_back({Join({e(100), "Q", e(600), "Y", e(700), far, e(5)}), far});
        const std::string late_pair = Join({e(300), kFalsePairNeedle});
        cases.push_back({FalsePairs(400), late_pair});
        cases.push_back({Join({FalsePairs(380), late_pair, FalsePairs(20)}), late_pair});
    }
    // a match in each block of the loop's pass of four
    for (std::size_t block = 0; block < 4; ++block) {
        cases.push_back({Join({e(640 + 64 * block), "QZee", e(300)}), "QZee"});
    }
    for (const SearchRow &row : ClassicRows()) {
        cases.push_back({row.source, row.pattern});
    }
    return cases;
}

TEST_P(MemRarePairRow, AnswersTheCasesAsTheModel) {
    for (const Case &c : Cases()) {
        EXPECT_EQ(Exact(c.hay, c.needle), Model(c.hay, c.needle))
            << GetParam() << " hay (" << c.hay.size() << ") \"" << c.hay << "\" needle \""
            << c.needle << "\"";
    }
}

// Each case again behind 0 to 64 bytes that hold no match, so that the haystack starts at every
// alignment and its last bytes fall in every place of a block; with the haystack's last byte and
// the needle's the last before a guard page, and with their first bytes the first after one.
TEST_P(MemRarePairRow, ReadsNothingOutsideItsTextsAtEveryAlignment) {
    GuardedMemory hay_memory(32768);
    GuardedMemory needle_memory(4096);
    for (const Case &c : Cases()) {
        for (std::size_t pad = 0; pad <= 64; ++pad) {
            const std::string hay = Join({std::string(pad, '\x01'), c.hay});
            const int64_t expected = Model(hay, c.needle);
            const char *needle_end = needle_memory.PlaceAtEnd(c.needle);
            const char *at_end = hay_memory.PlaceAtEnd(hay);
            EXPECT_EQ(OffsetOf(search_(at_end, hay.size(), needle_end, c.needle.size()), at_end),
                      expected)
                << GetParam() << " at the end, pad " << pad << " needle \"" << c.needle << "\"";
            const char *needle_start = needle_memory.PlaceAtStart(c.needle);
            const char *at_start = hay_memory.PlaceAtStart(hay);
            EXPECT_EQ(
                OffsetOf(search_(at_start, hay.size(), needle_start, c.needle.size()), at_start),
                expected)
                << GetParam() << " at the start, pad " << pad << " needle \"" << c.needle << "\"";
        }
    }
}

TEST_P(MemRarePairRow, AgreesWithTheModelInExactAllocationsAtEveryAlignment) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        RandomTexts random(seed);
        const std::string hay = random.Text(0, seed % 10 == 0 ? 600 : 150);
        const std::string needle = random.PatternFor(hay, 0, seed % 7 == 0 ? 300 : 40);
        const std::size_t alignment = seed % 64;
        ASSERT_EQ(Exact(hay, needle, alignment), Model(hay, needle))
            << GetParam() << " seed " << seed << " alignment " << alignment << " hay \"" << hay
            << "\" needle \"" << needle << "\"";
    }
    for (const Case &c : RechoiceCases()) {
        const int64_t expected = Model(c.hay, c.needle);
        for (std::size_t alignment = 0; alignment < 64; ++alignment) {
            ASSERT_EQ(Exact(c.hay, c.needle, alignment), expected)
                << GetParam() << " alignment " << alignment << " hay (" << c.hay.size() << ")";
        }
    }
}

// Every byte of the needle's first 32 is "z" or "q", so the pair passes at every other start of
// a "zqzq..." haystack, and each check compares about 80 bytes before the needle's last two
// differ: far more than 8 bytes compared per byte advanced, so the search goes on with Two-Way
// after a few dozen starts. The needle, planted at each start of the first 400, is found whether
// it lies before the switch, at it or after it.
TEST_P(MemRarePairRow, FindsTheMatchAroundTheSwitchToTwoWay) {
    std::string periodic;
    while (periodic.size() < 2400) {
        periodic += "zq";
    }
    // 82 bytes, and 302: a long needle's pair, from all its bytes, is "z" and "q" too
    for (const std::size_t length : {80, 300}) {
        const std::string needle = Join({periodic.substr(0, length), "zz"});
        for (std::size_t planted = 0; planted < 400; ++planted) {
            const std::string hay =
                Join({std::string_view(periodic).substr(0, planted), needle, periodic});
            ASSERT_EQ(Exact(hay, needle), Model(hay, needle))
                << GetParam() << " planted at " << planted << " needle of " << needle.size();
        }
        EXPECT_EQ(Exact(periodic, needle), routines::kNoMatch);
    }
    const std::string periodic_needle = Join({periodic.substr(0, 100), "!"});
    const std::string periodic_match = Join({periodic, "!"});
    EXPECT_EQ(Exact(periodic_match, periodic_needle), Model(periodic_match, periodic_needle));
}

// The pair by the table keeps passing false candidates, so it is chosen again within the first
// few thousand starts (where exactly depends on the kernel's blocks and the first ones it tests
// before the pair), and the scan goes on with the new pair from the first start after the
// blocks it tested. The needle, planted at each start of the first 4096, is found whether it lies
// before the re-choice, at the first start after it or later.
TEST_P(MemRarePairRow, FindsTheMatchAroundTheRechoice) {
    const std::string units = FalsePairs(400);
    for (std::size_t planted = 0; planted < 4096; ++planted) {
        const std::string hay =
            Join({std::string_view(units).substr(0, planted), kFalsePairNeedle, units});
        ASSERT_EQ(Exact(hay, kFalsePairNeedle), static_cast<int64_t>(planted))
            << GetParam() << " planted at " << planted;
    }
}

// In a text of two letters, the filter is chosen again, wider, after a few hundred starts; the
// needle, planted at each start of the first 1500 of 4000, is found whether it lies before the
// re-choice, at the first start after it or later.
TEST_P(MemRarePairRow, FindsTheMatchAroundTheRechoiceInATextOfTwoLetters) {
    const std::string letters = TwoLetters(4000);
    for (std::size_t planted = 0; planted < 1500; ++planted) {
        std::string hay = letters;
        hay.replace(planted, kTwoLetterNeedle.size(), kTwoLetterNeedle);
        ASSERT_EQ(Exact(hay, kTwoLetterNeedle), Model(hay, kTwoLetterNeedle))
            << GetParam() << " planted at " << planted;
    }
}

// A needle of 300 bytes in a haystack of 200 000: long enough that past its first 256 * 300
// starts the haystack is sampled, a span of 297 starts at a time. The haystack's lower-case
// letters hold none of the needle's runs of four upper-case ones, so nearly every span is passed
// over; a copy of the needle with one byte wrong (at 90 000, once) makes a span that may hold a
// match, and 70 copies side by side (from 100 000) a run of them long enough that the spans after
// it are scanned unsampled. The needle is planted around where the sampling begins (which
// depends on the kernel's first blocks), at each start of a span that is passed over, beside the
// lone copy, in and after the run of copies and at each of the last 301 starts; each found where
// the model finds it, and nothing without it, in exact allocations and before a guard page.
TEST_P(MemRarePairRow, FindsALongNeedleWhereTheHaystackIsSampled) {
    constexpr std::size_t kLength = 200000;
    const std::string needle = RandomOver("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 300, 7);
    std::string near = needle;
    near[150] = '#';
    std::string base = RandomOver("abcdefghijklmnopqrstuvwxyz", kLength, 11);
    base.replace(90000, near.size(), near);
    for (std::size_t k = 0; k < 70; ++k) {
        base.replace(100000 + k * near.size(), near.size(), near);
    }
    ASSERT_EQ(Model(base, needle), routines::kNoMatch);
    EXPECT_EQ(Exact(base, needle), routines::kNoMatch) << GetParam();
    std::vector<std::size_t> planted;
    for (std::size_t at = 76000; at <= 79000; at += 37) {
        planted.push_back(at);
    }
    for (std::size_t at = 85000; at < 85300; ++at) {
        planted.push_back(at);
    }
    for (const std::size_t at :
         {89999, 90001, 90150, 103000, 103001, 119200, 119207, 125000, 150000, 170000}) {
        planted.push_back(at);
    }
    for (std::size_t back = 0; back <= 300; ++back) {
        planted.push_back(kLength - needle.size() - back);
    }
    GuardedMemory memory(kLength);
    for (const std::size_t at : planted) {
        std::string hay = base;
        hay.replace(at, needle.size(), needle);
        const int64_t expected = Model(hay, needle);
        ASSERT_EQ(Exact(hay, needle, at % 64), expected) << GetParam() << " planted at " << at;
        if (at % 16 == 0 || at + needle.size() + 16 > kLength) {
            const char *at_end = memory.PlaceAtEnd(hay);
            ASSERT_EQ(OffsetOf(search_(at_end, hay.size(), needle.data(), needle.size()), at_end),
                      expected)
                << GetParam() << " planted at " << at << ", before a guard page";
        }
    }
}

// Where the pair passes everywhere (random "a" and "b", a needle of them too), the bytes compared
// outgrow the bytes advanced long before the sampling begins, and the rest goes on by Two-Way
// within each scan of spans that may hold a match (all of them here); a periodic needle in a run
// of its period's byte samples nothing away. Each found where the model finds it.
TEST_P(MemRarePairRow, FindsALongNeedleInSampledTextsWhereThePairIsCommon) {
    constexpr std::size_t kLength = 200000;
    const std::string two_letters = RandomOver("ab", kLength, 3);
    const std::string needle = RandomOver("ab", 300, 5);
    const std::string periodic = Join({std::string(299, 'a'), "b"});
    const std::string run(kLength, 'a');
    std::vector<Case> cases = {{two_letters, needle}, {run, periodic}};
    for (const std::size_t at : {120000, 160001, 199700}) {
        std::string hay = two_letters;
        hay.replace(at, needle.size(), needle);
        cases.push_back({hay, needle});
        hay = run;
        hay.replace(at, periodic.size(), periodic);
        cases.push_back({hay, periodic});
    }
    for (const Case &c : cases) {
        ASSERT_EQ(Exact(c.hay, c.needle), Model(c.hay, c.needle))
            << GetParam() << " needle \"" << c.needle.substr(0, 16) << "...\"";
    }
}

// A one-byte needle is a byte scan of its own: haystacks of 1 to 300 bytes (below and around each
// kernel's blocks, each pass of blocks and the last block laid to end at the last byte), the byte
// at each place and a second copy of it later, or nowhere, against guard pages at both ends.
TEST_P(MemRarePairRow, FindsAOneByteNeedleAtEveryPlaceAgainstGuardPages) {
    GuardedMemory hay_memory(4096);
    GuardedMemory needle_memory(4096);
    for (std::size_t n = 1; n <= 300; ++n) {
        for (std::size_t at = 0; at <= n; ++at) {
            std::string hay(n, 'e');
            if (at < n) {
                hay[at] = 'Z';
                hay[(at + n) / 2] = 'Z';
            }
            const int64_t expected = at < n ? static_cast<int64_t>(at) : routines::kNoMatch;
            for (const bool at_end : {true, false}) {
                const char *text =
                    at_end ? hay_memory.PlaceAtEnd(hay) : hay_memory.PlaceAtStart(hay);
                const char *needle =
                    at_end ? needle_memory.PlaceAtEnd("Z") : needle_memory.PlaceAtStart("Z");
                ASSERT_EQ(OffsetOf(search_(text, n, needle, 1), text), expected)
                    << GetParam() << " n " << n << " byte at " << at
                    << (at_end ? " at the end" : "");
            }
        }
    }
}

// Short haystacks, whose search takes the needle's edge bytes for its pair and one window or two
// blocks of starts (the second laid to end at the last start): 1 to 200 starts, the match at the
// first start, at the last, at the start where the blocks meet, or only its edge bytes right
// (a false candidate), against guard pages at both ends.
TEST_P(MemRarePairRow, FindsTheMatchAtTheEdgesOfShortHaystacksAgainstGuardPages) {
    GuardedMemory hay_memory(4096);
    GuardedMemory needle_memory(4096);
    for (const std::string_view needle :
         {"QZ"sv, "QaZ"sv, "QabcdZ"sv, "Qabcdefghijklmnopqrstuvw"sv}) {
        std::string near(needle);
        near[needle.size() / 2] = '#';
        for (std::size_t starts = 1; starts <= 200; ++starts) {
            const std::size_t n = starts + needle.size() - 1;
            for (const std::size_t at : {std::size_t{0}, starts - 1, starts / 2, std::size_t{64}}) {
                if (at >= starts) {
                    continue;
                }
                for (const bool matches : {true, false}) {
                    std::string hay(n, 'e');
                    hay.replace(at, needle.size(), matches ? needle : std::string_view(near));
                    const int64_t expected = Model(hay, needle);
                    const char *text = hay_memory.PlaceAtEnd(hay);
                    const char *x = needle_memory.PlaceAtStart(needle);
                    ASSERT_EQ(OffsetOf(search_(text, n, x, needle.size()), text), expected)
                        << GetParam() << " needle " << needle << " starts " << starts << " at "
                        << at;
                    text = hay_memory.PlaceAtStart(hay);
                    x = needle_memory.PlaceAtEnd(needle);
                    ASSERT_EQ(OffsetOf(search_(text, n, x, needle.size()), text), expected)
                        << GetParam() << " needle " << needle << " starts " << starts << " at "
                        << at << " at the start";
                }
            }
        }
    }
}

// A search's first starts are tested by its needle's edge bytes (or a prepared pair), each start
// that passes checked at once, until the fifth false candidate or the first 2048 starts (512
// prepared), and then handed over to the kernel's loop from the next start. Haystacks of 'e' with
// 0 to 8 false candidates of the edge bytes (and of the table's pair: "Q" and "Z" where the needle
// has them, its middle byte wrong) before the match, planted at each start of the first 300; and
// with none, the match (of that needle and of a two-byte one) planted at each start around the
// hand-over after the first starts and around 128 starts, below which the wider kernels take a
// haystack by narrower blocks.
TEST_P(MemRarePairRow, FindsTheMatchAroundTheEndOfTheFirstStarts) {
    constexpr std::string_view kNeedle = "QabcZ";
    constexpr std::string_view kNear = "Qa#cZ";
    for (std::size_t falses = 0; falses <= 8; ++falses) {
        std::string before;
        for (std::size_t k = 0; k < falses; ++k) {
            before += Join({std::string(k % 3 * 7, 'e'), kNear});
        }
        for (std::size_t planted = 0; planted < 300; ++planted) {
            const std::string hay =
                Join({before, std::string(planted, 'e'), kNeedle, std::string(3000, 'e')});
            ASSERT_EQ(Exact(hay, kNeedle), static_cast<int64_t>(before.size() + planted))
                << GetParam() << " " << falses << " false candidates, planted at " << planted;
        }
    }
    // A two-byte needle too, whose first starts return the first start that passes.
    for (const std::string_view needle : {kNeedle, std::string_view("QZ")}) {
        for (const std::size_t around : {std::size_t{128}, std::size_t{512}, std::size_t{2048}}) {
            for (std::size_t planted = around - 80; planted < around + 80; ++planted) {
                const std::string hay =
                    Join({std::string(planted, 'e'), needle, std::string(planted % 200, 'e')});
                ASSERT_EQ(Exact(hay, needle), static_cast<int64_t>(planted))
                    << GetParam() << " " << needle << " planted at " << planted;
            }
        }
    }
}

// The fifth false candidate within the last block of starts hands the search over with fewer
// starts left than a block: haystacks of 40 to 700 starts, their false candidates in the last 31
// starts, the match at the last start or nowhere, the haystack's last byte the last before a
// guard page.
TEST_P(MemRarePairRow, HandsOverNearTheEndWithinItsHaystack) {
    constexpr std::string_view kNeedle = "QabcZ";
    constexpr std::string_view kNear = "Qa#cZ";
    GuardedMemory hay_memory(4096);
    GuardedMemory needle_memory(4096);
    for (std::size_t starts = 40; starts <= 700; ++starts) {
        for (const bool matches : {true, false}) {
            std::string hay(starts + kNeedle.size() - 1, 'e');
            for (std::size_t k = 1; k <= 5; ++k) {
                hay.replace(starts - 1 - 6 * k, kNear.size(), kNear);
            }
            if (matches) {
                hay.replace(starts - 1, kNeedle.size(), kNeedle);
            }
            const char *text = hay_memory.PlaceAtEnd(hay);
            const char *x = needle_memory.PlaceAtEnd(kNeedle);
            ASSERT_EQ(OffsetOf(search_(text, hay.size(), x, kNeedle.size()), text),
                      matches ? static_cast<int64_t>(starts - 1) : routines::kNoMatch)
                << GetParam() << " starts " << starts;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, MemRarePairRow,
                         testing::Values("MemRarePair", "MemRarePairSSE2", "MemRarePairAVX2",
                                         "MemRarePairAVX512", "MemRarePairAVX512VBMI",
                                         "MemRarePairPrepared", "PreparedSSE2", "PreparedAVX2",
                                         "PreparedAVX512", "PreparedAVX512VBMI"),
                         [](const testing::TestParamInfo<std::string_view> &kernel) {
                             return std::string(kernel.param);
                         });

TEST(TwoWay, AgreesWithTheModelOnSmallAlphabets) {
    for (unsigned seed = 1; seed <= 20000; ++seed) {
        RandomTexts random(seed);
        const std::string hay = random.Text(0, 60);
        const std::string needle = random.PatternFor(hay, 1, 12);
        const ExactBuffer hay_copy(hay);
        const ExactBuffer needle_copy(needle);
        const std::size_t found = rare_pair::TwoWayFind(
            reinterpret_cast<const uint8_t *>(hay_copy.data()), hay.size(),
            reinterpret_cast<const uint8_t *>(needle_copy.data()), needle.size());
        const int64_t got =
            found == rare_pair::kNotFound ? routines::kNoMatch : static_cast<int64_t>(found);
        ASSERT_EQ(got, Model(hay, needle))
            << "seed " << seed << " hay \"" << hay << "\" needle \"" << needle << "\"";
    }
}

// The pair: two distinct offsets in the first 32 bytes, and no byte there is rarer than either.
TEST(RarePair, IsTheRarestTwoOfTheFirst32Bytes) {
    const std::string needles[] = {
        "a",
        "ab",
        "aa",
        "the",
        "  spaces  ",
        "puzzle",
        "\xd0\xbe\xd0\xbd\xd0\xb0",
        Join({std::string(31, 'e'), "Z"}),
        Join({std::string(32, 'e'), "Zq"}),
        "\x01\x01\x01"s,
    };
    for (const std::string &needle : needles) {
        const auto *x = reinterpret_cast<const uint8_t *>(needle.data());
        std::size_t first = 99;
        std::size_t second = 99;
        rare_pair::ChoosePair(x, needle.size(), &first, &second);
        const std::size_t window = std::min<std::size_t>(needle.size(), 32);
        SCOPED_TRACE("needle \"" + needle + "\"");
        ASSERT_LT(first, window);
        ASSERT_LT(second, window);
        EXPECT_EQ(first == second, needle.size() == 1);
        for (std::size_t i = 0; i < window; ++i) {
            if (i != first) {
                EXPECT_LE(rare_pair::kByteRank[x[first]], rare_pair::kByteRank[x[i]]) << i;
            }
            if (i != first && i != second) {
                EXPECT_LE(rare_pair::kByteRank[x[second]], rare_pair::kByteRank[x[i]]) << i;
            }
        }
    }
}

// A needle over 256 bytes: the rarest two of all its bytes, the lower offset first among equals.
TEST(RarePair, IsTheRarestTwoOfAllOfALongNeedle) {
    struct LongCase {
        std::string needle;
        std::size_t first;
        std::size_t second;
    };
    const LongCase cases[] = {
        {Join({std::string(299, 'a'), "b"}), 299, 0},
        {Join({std::string(256, 'e'), "q"}), 256, 0},
        {Join({std::string(100, 'e'), "Z", std::string(500, 'e'), "Z", std::string(9, 'e')}), 100,
         601},
        {Join({std::string(40, 'a'), "q", std::string(900, 'a'), "Z", std::string(90, 'e')}), 941,
         40},
    };
    for (const LongCase &c : cases) {
        const auto *x = reinterpret_cast<const uint8_t *>(c.needle.data());
        std::size_t first = 0;
        std::size_t second = 0;
        rare_pair::ChoosePair(x, c.needle.size(), &first, &second);
        SCOPED_TRACE("needle of " + std::to_string(c.needle.size()));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        if (rare_pair::KernelRuns(rare_pair::Kernel::AVX512VBMI)) {
            std::size_t vbmi_first = 1;
            std::size_t vbmi_second = 1;
            rare_pair::ChoosePairVBMI(x, c.needle.size(), &vbmi_first, &vbmi_second);
            EXPECT_EQ(vbmi_first, first);
            EXPECT_EQ(vbmi_second, second);
        }
    }
}

const uint8_t *Bytes(std::string_view text) {
    return reinterpret_cast<const uint8_t *>(text.data());
}

// The starts of `sample` (the first `starts` of them) with needle[i] at offset i and needle[j]
// at offset j, counted a byte at a time.
std::size_t StartsWithPair(std::string_view sample, std::size_t starts, std::string_view needle,
                           std::size_t i, std::size_t j) {
    std::size_t count = 0;
    for (std::size_t p = 0; p < starts; ++p) {
        count += sample[p + i] == needle[i] && sample[p + j] == needle[j] ? 1 : 0;
    }
    return count;
}

// The pair chosen from a sample of the haystack, starting from the table's pair: a byte that the
// sample lacks, two bytes that are rare alone but sit at the needle's distance at every
// repetition of the text, and a pair that passes nowhere (kept). Where the row names no pair,
// the chosen one passes at fewer of the sample's starts than the table's.
TEST(RarePair, ChosenFromASampleIsTheOneThatPassesLeast) {
    // "QZ" together every 64 bytes; "x" and "y" twice as often, as often as each other, apart
    std::string together;
    while (together.size() < 1100) {
        together +=
            Join({"QZ", std::string(10, 'e'), "x", std::string(10, 'e'), "y", std::string(10, 'e'),
                  "x", std::string(10, 'e'), "y", std::string(18, 'e')});
    }
    std::string quotes;  // every quote ends on an attribution line "\n\t\t-- "
    const char *const authors[] = {"Goethe", "Heine", "Kafka", "Brecht", "Rilke", "Mann"};
    for (std::size_t k = 0; quotes.size() < 1100; ++k) {
        quotes += Join({"Wer immer strebend sich bemueht, den koennen wir erloesen.\n\t\t-- ",
                        authors[k % 6], "\n"});
    }
    struct SampleCase {
        std::string sample;
        std::string needle;
        std::size_t first;  // the pair expected, in order; first == second: any that passes less
        std::size_t second;
    };
    const SampleCase cases[] = {
        // "k" is in no start; of "Q" and "Z" (as common in the sample) the rarer by the table
        {FalsePairs(20), std::string(kFalsePairNeedle), 2, 4},
        // "Q" and "Z" sit together at each repetition: the rarest of the others with one of them
        {together, "QZexy", 1, 3},
        {quotes, "en.\n\t\t-- Ste", 0, 0},
        // nothing passes fewer starts than none
        {std::string(1100, 'e'), std::string(kFalsePairNeedle), 0, 2},
    };
    constexpr std::size_t kStarts = 1024;
    for (const SampleCase &c : cases) {
        SCOPED_TRACE("needle \"" + c.needle + "\"");
        ASSERT_GE(c.sample.size(), kStarts + c.needle.size());
        std::size_t table_first = 0;
        std::size_t table_second = 0;
        rare_pair::ChoosePair(Bytes(c.needle), c.needle.size(), &table_first, &table_second);
        std::size_t first = std::min(table_first, table_second);
        std::size_t second = std::max(table_first, table_second);
        const std::size_t table_passes = StartsWithPair(c.sample, kStarts, c.needle, first, second);
        rare_pair::ChoosePairBySample(Bytes(c.sample), kStarts, Bytes(c.needle), c.needle.size(),
                                      &first, &second);
        const std::size_t low = std::min(first, second);
        const std::size_t high = std::max(first, second);
        ASSERT_LT(high, std::min<std::size_t>(c.needle.size(), rare_pair::kPairWindow));
        ASSERT_NE(low, high);
        if (c.first != c.second) {
            EXPECT_EQ(low, c.first);
            EXPECT_EQ(high, c.second);
        } else {
            EXPECT_LT(StartsWithPair(c.sample, kStarts, c.needle, low, high), table_passes)
                << "chosen " << low << ", " << high;
        }
    }
}

// When the pair is chosen again: on dense evidence (more false candidates than the bound within
// the span), from the first start that a re-choice may be made at, with enough starts left (as
// many as kRechoiceRest, or enough to bring more than kRechoiceWorth false candidates at the
// rate of the evidence), not again within the spacing, never for a needle of two bytes (its pair
// is all of it). The needle and the haystack are those of FalsePairs, whose table pair a
// re-choice replaces by one with the needle's "k".
TEST(RarePair, IsChosenAgainOnlyOnDenseEvidenceWithRoomLeft) {
    using namespace rare_pair;
    const std::string hay = FalsePairs(1400);
    const std::size_t starts = hay.size() - kFalsePairNeedle.size() + 1;
    const std::size_t last = starts - kRechoiceRest;  // the last start that leaves enough
    // The fewest starts left that are worth a re-choice on kRechoiceFalses + 1 false candidates
    // within 256 starts: more than kRechoiceWorth of them expected at that rate.
    const std::size_t worth = kRechoiceWorth * 256 / (kRechoiceFalses + 1) + 1;
    struct RechoiceCase {
        const char *what;
        std::string_view needle;
        std::size_t next;         // the start the scan has reached
        std::size_t falses_from;  // where the evidence began
        bool rechosen;
    };
    const RechoiceCase cases[] = {
        {"dense evidence", kFalsePairNeedle, 2048, 0, true},
        {"evidence over exactly the span", kFalsePairNeedle, 12288, 12288 - kRechoiceSpan, true},
        {"evidence over more than the span", kFalsePairNeedle, 12288, 12287 - kRechoiceSpan, false},
        {"at the first start a re-choice may be made", kFalsePairNeedle, kRechoiceFirst, 0, true},
        {"before it", kFalsePairNeedle, kRechoiceFirst - 16, 0, false},
        {"a sample's starts scanned", kFalsePairNeedle, kRechoiceSample, 0, true},
        {"just enough starts left", kFalsePairNeedle, last, last - kRechoiceSpan, true},
        {"too few starts left for sparse evidence", kFalsePairNeedle, last + 1,
         last + 1 - kRechoiceSpan, false},
        {"enough for dense evidence", kFalsePairNeedle, starts - worth, starts - worth - 256, true},
        {"too few for dense evidence", kFalsePairNeedle, starts - worth + 1,
         starts - worth + 1 - 256, false},
        {"a needle of two bytes", "QZ", 2048, 0, false},
    };
    for (const RechoiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        Search s;
        const void *answer = nullptr;
        ASSERT_TRUE(Prepare(s, hay.data(), hay.size(), c.needle.data(), c.needle.size(), &answer));
        const std::size_t table_first = s.first;
        const std::size_t table_second = s.second;
        s.falses = kRechoiceFalses + 1;
        s.falsesFrom = c.falses_from;
        EXPECT_EQ(Rechosen(s, c.next), c.rechosen);
        EXPECT_EQ(s.falses, 0u) << "the evidence starts anew";
        if (c.rechosen) {
            EXPECT_EQ(s.second, 4u) << "the pair takes the needle's \"k\"";
            EXPECT_EQ(s.secondByte, 'k');
        } else {
            EXPECT_EQ(s.first, table_first);
            EXPECT_EQ(s.second, table_second);
        }
    }
    // After a re-choice, not again before kRechoiceSpacing more starts; then again, and not on a
    // few false candidates alone.
    const std::string long_hay = FalsePairs(1400);
    Search s;
    const void *answer = nullptr;
    ASSERT_TRUE(Prepare(s, long_hay.data(), long_hay.size(), kFalsePairNeedle.data(),
                        kFalsePairNeedle.size(), &answer));
    s.falses = kRechoiceFalses + 1;
    ASSERT_TRUE(Rechosen(s, 1024));
    const std::size_t again = 1024 + kRechoiceSpacing;
    ASSERT_LE(again + kRechoiceRest, s.starts);
    SetPair(s, 0, 2);
    s.falses = kRechoiceFalses + 1;
    s.falsesFrom = again - 256 - 16;
    EXPECT_FALSE(Rechosen(s, again - 256)) << "within the spacing";
    s.falses = kRechoiceFalses;
    s.falsesFrom = again - 256;
    EXPECT_FALSE(Rechosen(s, again)) << "no more false candidates than the bound";
    s.falses = kRechoiceFalses + 1;
    EXPECT_TRUE(Rechosen(s, again)) << "past the spacing";
}

// The filter chosen from a sample: in a text of two letters, eight offsets of the window; of four,
// four; each passing at most half the starts of the best pair of the sample; where a pair is rare
// enough, a pair (the one ChoosePairBySample chooses); a wider filter in use kept where nothing
// passes fewer starts.
TEST(RarePair, FilterChosenFromASampleIsWiderOnlyWhereEveryPairIsCommon) {
    using rare_pair::Filter;
    constexpr std::size_t kStarts = 1024;
    const auto passes = [](std::string_view sample, std::string_view needle, const Filter &f) {
        std::size_t count = 0;
        for (std::size_t p = 0; p < kStarts; ++p) {
            bool all = true;
            for (std::size_t k = 0; k < f.count; ++k) {
                all = all && sample[p + f.offsets[k]] == needle[f.offsets[k]];
            }
            count += all ? 1 : 0;
        }
        return count;
    };
    struct FilterCase {
        const char *what;
        std::string sample;
        std::string needle;
        std::size_t count;  // offsets in the filter chosen
    };
    const FilterCase cases[] = {
        {"two letters", TwoLetters(1100), kTwoLetterNeedle, rare_pair::kWidestFilter},
        {"four letters", FourLetters(1100), kFourLetterNeedle, rare_pair::kWideFilter},
        {"a pair that is rare", FalsePairs(20), std::string(kFalsePairNeedle), 2},
        {"a run of the needle's common byte", std::string(1100, 'z'), "zzzzq", 2},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.sample.size(), kStarts + c.needle.size());
        std::size_t one = 0;
        std::size_t other = 0;
        rare_pair::ChoosePair(Bytes(c.needle), c.needle.size(), &one, &other);
        const Filter table{2, {std::min(one, other), std::max(one, other)}};
        const Filter chosen = rare_pair::ChooseFilterBySample(
            Bytes(c.sample), kStarts, Bytes(c.needle), c.needle.size(), table);
        ASSERT_EQ(chosen.count, c.count);
        for (std::size_t k = 0; k < chosen.count; ++k) {
            ASSERT_LT(chosen.offsets[k], std::min(c.needle.size(), rare_pair::kPairWindow));
            if (k > 0) {
                ASSERT_LT(chosen.offsets[k - 1], chosen.offsets[k]) << "in order";
            }
        }
        std::size_t first = table.offsets[0];
        std::size_t second = table.offsets[1];
        rare_pair::ChoosePairBySample(Bytes(c.sample), kStarts, Bytes(c.needle), c.needle.size(),
                                      &first, &second);
        const Filter best_pair{2, {std::min(first, second), std::max(first, second)}};
        if (c.count == 2) {
            EXPECT_EQ(chosen.offsets[0], best_pair.offsets[0]);
            EXPECT_EQ(chosen.offsets[1], best_pair.offsets[1]);
        } else {
            EXPECT_LE(2 * passes(c.sample, c.needle, chosen),
                      passes(c.sample, c.needle, best_pair));
            // chosen again from the wider filter: kept
            const Filter again = rare_pair::ChooseFilterBySample(
                Bytes(c.sample), kStarts, Bytes(c.needle), c.needle.size(), chosen);
            EXPECT_EQ(again.count, chosen.count);
            EXPECT_TRUE(std::equal(again.offsets, again.offsets + again.count, chosen.offsets));
        }
    }
}

// The AVX-512VBMI choice of the pair (the ranks looked up by byte permutes) gives ChoosePair's
// answer: needles of 1 to 40 bytes, of every byte value and of small alphabets (ties, which the
// lower offset wins), each in an exact allocation at an offset of 0 to 15.
TEST(RarePair, TheVBMIChoiceIsTheOtherKernelsChoice) {
    if (!rare_pair::KernelRuns(rare_pair::Kernel::AVX512VBMI)) {
        GTEST_SKIP() << "needs AVX-512VBMI";
    }
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        RandomTexts random(seed);
        const std::size_t m = 1 + seed % 40;
        std::string needle = random.Text(m, m);
        if (seed % 3 == 0) {
            for (char &byte : needle) {
                byte = static_cast<char>(random.Number(0, 255));
            }
        }
        const ExactBuffer copy(needle, seed % 16);
        const auto *x = reinterpret_cast<const uint8_t *>(copy.data());
        std::size_t first = 99;
        std::size_t second = 99;
        rare_pair::ChoosePair(x, m, &first, &second);
        std::size_t vbmi_first = 98;
        std::size_t vbmi_second = 98;
        rare_pair::ChoosePairVBMI(x, m, &vbmi_first, &vbmi_second);
        ASSERT_EQ(vbmi_first, first) << "seed " << seed << " needle \"" << needle << "\"";
        ASSERT_EQ(vbmi_second, second) << "seed " << seed << " needle \"" << needle << "\"";
    }
}

TEST(RarePair, RanksAreAPermutationOfTheByteValues) {
    std::vector<bool> seen(256, false);
    for (const uint8_t rank : rare_pair::kByteRank) {
        EXPECT_FALSE(seen[rank]) << "rank " << int{rank} << " twice";
        seen[rank] = true;
    }
    // Plain letters and the space are common in every text the table was made from.
    const auto rank_of = [](char byte) { return rare_pair::kByteRank[static_cast<uint8_t>(byte)]; };
    EXPECT_GT(rank_of(' '), rank_of('Q'));
    EXPECT_GT(rank_of('e'), rank_of('z'));
}

// The kernel named in the environment where it runs, else the widest that runs.
TEST(RarePairKernel, IsTheOneAskedForWhereItRunsElseTheWidest) {
    using rare_pair::Kernel;
    bool (*const all)(Kernel) = [](Kernel) { return true; };
    bool (*const no_vbmi)(Kernel) = [](Kernel k) { return k != Kernel::AVX512VBMI; };
    bool (*const sse2_avx2)(Kernel) = [](Kernel k) { return k <= Kernel::AVX2; };
    bool (*const sse2)(Kernel) = [](Kernel k) { return k == Kernel::SSE2; };
    struct KernelCase {
        const char *asked;
        bool (*runs)(Kernel);
        Kernel chosen;
    };
    const KernelCase cases[] = {
        {nullptr, all, Kernel::AVX512VBMI},
        {nullptr, no_vbmi, Kernel::AVX512},
        {nullptr, sse2_avx2, Kernel::AVX2},
        {nullptr, sse2, Kernel::SSE2},
        {"sse2", all, Kernel::SSE2},
        {"avx2", all, Kernel::AVX2},
        {"avx512", all, Kernel::AVX512},
        {"avx512vbmi", all, Kernel::AVX512VBMI},
        {"avx512vbmi", no_vbmi, Kernel::AVX512},
        {"avx512vbmi", sse2_avx2, Kernel::AVX2},
        {"avx512", sse2_avx2, Kernel::AVX2},
        {"avx2", sse2, Kernel::SSE2},
        {"AVX2", all, Kernel::AVX512VBMI},
        {"", sse2_avx2, Kernel::AVX2},
        {"neon", sse2, Kernel::SSE2},
        {"neon", no_vbmi, Kernel::AVX512},
    };
    for (const KernelCase &c : cases) {
        EXPECT_EQ(rare_pair::ChooseKernel(c.asked, c.runs), c.chosen)
            << "asked " << (c.asked == nullptr ? "nothing" : c.asked);
    }
    for (const Kernel kernel : rare_pair::kKernels) {
        EXPECT_EQ(rare_pair::ChooseKernel(rare_pair::KernelName(kernel), all), kernel);
    }
}

}  // namespace
