/*
 * Builds the numbered sets of source and pattern pairs that the correctness phase runs. The Add
 * helpers append hand-shaped rows to one vector, and FromList wraps a finished vector as a set.
 * The exhaustive and random sets store no texts and compute each case from its number. In all of
 * them a set's at function depends on nothing but the index and what it captured, so repeated
 * calls give equal cases. No row carries an expected answer; that is worked out elsewhere from the
 * texts.
 */
#include "phases/case_sets.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "TestCorpus.h"
#include "correctness_table.h"

namespace {

CaseSet FromList(std::string name, std::vector<TextCase> list) {
    // The list is shared and const, so copies of the set's function refer to one vector instead of
    // copying every text. A row's position becomes its case number.
    auto shared = std::make_shared<const std::vector<TextCase>>(std::move(list));
    CaseSet set;
    set.name = std::move(name);
    set.count = shared->size();
    set.at = [shared](std::size_t i) { return (*shared)[i]; };
    return set;
}

// A pattern of m bytes whose bytes differ from their neighbours, from a fixed cycle.
std::string Distinct(std::size_t m, std::string_view cycle = "XYZWVUTSRQ0123456789") {
    std::string text;
    // The cycle wraps for longer patterns, so with the default 20 bytes, byte 20 is 'X' again. A
    // cycle passed in must have no equal neighbours, its last and first byte included.
    for (std::size_t i = 0; i < m; ++i) {
        text.push_back(cycle[i % cycle.size()]);
    }
    return text;
}

std::string Repeat(std::string_view unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text.append(unit);
    }
    return text;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// The result differs from a non-empty input in exactly its last byte: "abc" gives "abq", and "pq"
// gives "pr" because 'q' cannot stand for itself. An empty text comes back unchanged.
std::string WithLastChanged(std::string text) {
    if (!text.empty()) {
        text.back() = static_cast<char>(text.back() == 'q' ? 'r' : 'q');
    }
    return text;
}

void AddLastPlace(std::vector<TextCase> &rows) {
    for (std::size_t n : {1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100}) {
        for (std::size_t m : {1, 2, 3, 4, 5, 6, 7, 8, 16, 17}) {
            // Keeps n - m from wrapping below zero. With n = 16 and m = 3 the row is 13 'a' and
            // "XYZ", so the only match starts at 13 and ends on the source's last byte.
            if (m <= n) {
                rows.push_back({std::string(n - m, 'a') + Distinct(m), Distinct(m)});
            }
        }
    }
}

void AddLengthEdges(std::vector<TextCase> &rows) {
    for (std::size_t n : {1, 2, 3, 5, 6, 7, 15, 16, 17, 32, 64}) {
        const std::string source = Distinct(n, "abcdefghijklmnop");
        rows.push_back({source, source});                   // as long as the source: found
        rows.push_back({source, WithLastChanged(source)});  // as long, differing in its last byte
        rows.push_back({source, source + "a"});             // one byte longer: none
        rows.push_back({source, source + source});
    }
}

void AddHighBytes(std::vector<TextCase> &rows) {
    std::string all_high;
    // The counter is an int because an 8-bit one could never exceed 0xFF, and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b) {
        all_high.push_back(static_cast<char>(b));
    }
    for (int b = 0x80; b <= 0xFF; b += 0x0F) {
        const char c = static_cast<char>(b);
        rows.push_back({all_high, std::string(1, c)});
        // Neighbouring values are neighbours in all_high too, so for 0x8F the pair 0x8F 0x90 is
        // found at offset 15.
        rows.push_back({all_high, std::string{c, static_cast<char>(b == 0xFF ? 0x80 : b + 1)}});
        rows.push_back({"abc" + std::string(3, c) + "def", std::string(2, c)});
        rows.push_back({std::string(20, 'a') + c + "bc", std::string(1, c) + "bc"});
        rows.push_back({std::string(20, 'a') + "\x7f" + "bc", std::string(1, c) + "bc"});
        // The same byte without its top bit: equal to it in the low seven bits only.
        const char low = static_cast<char>(b == 0x80 ? 0x01 : b - 0x80);
        rows.push_back({std::string("xy") + low + "z", std::string(1, c)});
        rows.push_back({std::string("xy") + c + "z", std::string(1, low)});
        rows.push_back({std::string("xy") + low + "z", std::string{'y', c}});
    }
    // 0xFF pairs: a pair scan that tests the NUL with the compare result must not take them
    // for an end.
    rows.push_back({"\xff\xfe\xff\xff\xff", "\xff\xff"});
    rows.push_back({std::string(40, '\xff'), std::string(17, '\xff')});
    // The source has 41 bytes and the pattern 17, so the match is at 24, after many starts that
    // agree in all but the last byte.
    rows.push_back({std::string(40, '\xff') + "a", std::string(16, '\xff') + "a"});
    // The literals are split because a hex escape swallows every hex digit after it, and a, b and
    // c are hex digits. The match is at 5, after two places where just the 0xFF agrees.
    rows.push_back(
        {"x\xff"
         "a\xff"
         "b\xff"
         "c",
         "\xff"
         "c"});
    rows.push_back({all_high + all_high, all_high.substr(100)});
    // A signed compare takes 0x80 and above for less than 'a'.
    rows.push_back(
        {"a\x80"
         "b",
         "\x80"});
    rows.push_back({"aaaa\xe4\xb8\xad\xe6\x96\x87", "\xe6\x96\x87"});
}

void AddSplitPairs(std::vector<TextCase> &rows) {
    // The first two bytes of the match fall on both sides of a 16-byte boundary of memory.
    for (int alignment = 0; alignment < 16; ++alignment) {
        for (std::size_t block : {0, 1, 2}) {
            // alignment + at is 16 * block + 15, which puts 'p' on the last byte of a 16-byte
            // block and 'q' on the first of the next. Alignment 5 with block 1 gives at = 26, and
            // 5 + 26 = 31. The smallest value is 0, so nothing wraps.
            const std::size_t at = 16 * block + 15 - static_cast<std::size_t>(alignment);
            const std::string pattern = "pq" + Distinct(6);
            // The filler is the pattern's own first byte, so every position before the match looks
            // like a start.
            TextCase row{std::string(at, 'p') + pattern + "zz", pattern, alignment};
            rows.push_back(row);
            row.source = std::string(at, 'p') + WithLastChanged(pattern) + "zz";
            rows.push_back(row);
        }
    }
}

void AddNearMisses(std::vector<TextCase> &rows) {
    for (std::size_t m : {2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 33}) {
        const std::string pattern = Distinct(m);
        const std::string miss = WithLastChanged(pattern);
        rows.push_back({Repeat(miss, 5), pattern});
        // The match comes after five misses, at 5 * m: for m = 4, at 20 after "XYZq" five times.
        rows.push_back({Repeat(miss, 5) + pattern, pattern});
        rows.push_back({Repeat(miss, 3) + pattern.substr(0, m - 1), pattern});  // cut at the end
    }
}

void AddPeriodic(std::vector<TextCase> &rows) {
    rows.push_back({Repeat("ab", 40), "ababc"});
    // The first four pattern bytes agree at every even offset, but the whole pattern fits only at
    // 76, against the end of the 81-byte source.
    rows.push_back({Repeat("ab", 40) + "c", "ababc"});
    rows.push_back({Repeat("ab", 40), "abab"});
    rows.push_back({Repeat("ab", 40), "ba"});
    rows.push_back({std::string(80, 'a') + "b", "aab"});
    rows.push_back({std::string(80, 'a'), "aab"});
    rows.push_back({std::string(80, 'a'), std::string(79, 'a') + "b"});
    rows.push_back({std::string(80, 'a'), std::string(80, 'a')});
    rows.push_back({Repeat("abc", 30) + "abd", "abcabd"});
    rows.push_back({Repeat("aab", 30), "aabaabaaa"});
    // No match: the pattern's 'b's are 3 and 3 apart, while those of the source alternate between
    // 3 and 2.
    rows.push_back({Repeat("abaab", 20) + "abaaba",
                    "abaabaab"
                    "a"});
}

void AddPatternLengths(std::vector<TextCase> &rows) {
    for (std::size_t m :
         {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,
          31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 200, 255, 256, 257, 300, 400, 500}) {
        const std::string pattern = Distinct(m, "the quick brown fox jumps over a lazy dog.");
        const std::string miss = WithLastChanged(pattern);
        // The near miss comes first and the match starts at m + 2, so for m = 16 at 18. The
        // lengths cluster around 16, 32, 64, 128 and 256, where block-wise code changes its path.
        rows.push_back({Joined({"x", miss, "y", pattern, "z"}), pattern});
        rows.push_back({Joined({miss, "y", miss}), pattern});
        rows.push_back({Joined({"ab", pattern}), pattern});
    }
}

void AddEmpty(std::vector<TextCase> &rows) {
    rows.push_back({"", ""});
    rows.push_back({"abc", ""});
    rows.push_back({"", "a"});
    rows.push_back({"", "ab"});
    rows.push_back({"a", ""});
    rows.push_back({std::string(40, 'a'), ""});
}

void AddNulBytes(std::vector<TextCase> &rows) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL; as a plain literal "a\0b" would become just "a".
    // Here 'b' is at 2, beyond where a search ending at the NUL would stop.
    rows.push_back({"a\0b"s, "b"s});
    rows.push_back({"a\0b"s, "\0b"s});
    rows.push_back({"\0\0\0a"s, "\0a"s});
    rows.push_back({"abc\0"s, "\0"s});
    rows.push_back({"ab\0cd"s, "cd"s});
    rows.push_back({std::string(40, '\0') + "x", "\0x"s});
    rows.push_back({"x"s + std::string(40, '\0'), std::string(17, '\0')});
}

TextCase RandomCase(uint64_t seed, std::size_t index, bool with_nul) {
    // Each case starts its own sequence from the seed and index, so it needs no earlier case.
    // Every draw below advances this state, so adding or reordering draws changes the cases a
    // given seed stands for.
    uint64_t state = seed ^ (0xD1B54A32D192ED03ull * (index + 1));
    const auto below = [&state](uint64_t n) { return n == 0 ? 0 : SplitMix(state) % n; };
    static constexpr std::string_view kAlphabets[] = {"ab", "abc", "abcd", "ab\xff\x80", "xyz"};
    const bool whole_range = below(8) == 0;
    const std::string_view alphabet = kAlphabets[below(std::size(kAlphabets))];
    const auto letter = [&]() -> char {
        if (whole_range) {
            // Without NUL the range is 1 to 255, since an embedded zero would end the text early
            // for routines that stop at NUL.
            const uint64_t low = with_nul ? 0 : 1;
            return static_cast<char>(low + below(256 - low));
        }
        return alphabet[below(alphabet.size())];
    };
    // One source in eight may reach 599 bytes, the others 79; patterns reach 39 or 8. A pattern
    // longer than its source is kept as a case.
    const std::size_t n = below(8) == 0 ? below(600) : below(80);
    const std::size_t m = below(10) == 0 ? below(40) : below(9);
    TextCase c;
    for (std::size_t i = 0; i < n; ++i) {
        c.source.push_back(letter());
    }
    for (std::size_t i = 0; i < m; ++i) {
        c.pattern.push_back(letter());
    }
    if (m > 0 && m <= n && below(2) == 0) {  // plant it, now and then with its last byte off
        // A third of the planted patterns end exactly at the source's end; the others start
        // anywhere from 0 to n - m.
        const std::size_t at = below(3) == 0 ? n - m : below(n - m + 1);
        c.source.replace(at, m, c.pattern);
        if (below(3) == 0) {
            // The new letter may equal the old one, so the planted match can survive. The expected
            // answer must therefore come from a search, not from the planting.
            c.source[at + m - 1] = letter();
        }
    }
    return c;
}

}  // namespace

uint64_t SplitMix(uint64_t &state) {
    // Only this addition changes the caller's state; the mixing below works on a copy. The
    // arithmetic wraps modulo 2^64, and as the step is odd, the state visits every value before
    // repeating.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::size_t LogUniform(uint64_t &state, std::size_t most) {
    std::size_t bits = 0;
    while ((most >> bits) != 0) {
        ++bits;
    }
    // For most = 100 there are 7 bits, so chosen is 0 to 7. A chosen of 7 gives 64 to 127, and the
    // cap at the end turns anything above 100 into 100. For most = 0 the result is 0.
    const std::size_t chosen = SplitMix(state) % (bits + 1);
    if (chosen == 0) {
        return 0;
    }
    const std::size_t low = std::size_t{1} << (chosen - 1);
    const std::size_t length = low + SplitMix(state) % low;
    return length > most ? most : length;
}

CaseSet SearchbedCases() {
    std::vector<TextCase> rows;
    for (const CaseEntry &entry : kCorrectnessCases) {
        rows.push_back({CorpusText(entry.source), CorpusText(entry.pattern)});
    }
    return FromList("searchbed's cases", std::move(rows));
}

CaseSet ExhaustiveCases(const std::string &alphabet, std::size_t max_source,
                        std::size_t max_pattern) {
    // All cases of one source length and one pattern length, numbered from first to first + size -
    // 1.
    struct Block {
        std::size_t source_length, pattern_length, first, size;
    };
    auto blocks = std::make_shared<std::vector<Block>>();
    const auto power = [&](std::size_t e) {
        std::size_t p = 1;
        for (std::size_t i = 0; i < e; ++i) {
            p *= alphabet.size();
        }
        return p;
    };
    std::size_t total = 0;
    for (std::size_t n = 0; n <= max_source; ++n) {
        for (std::size_t m = 0; m <= max_pattern; ++m) {
            const std::size_t size = power(n) * power(m);
            // first is the total before this block is added, so the blocks cover the numbers
            // without gaps or overlaps. For "ab" up to 11 and 6 the total is 4095 * 127 = 520065.
            blocks->push_back({n, m, total, size});
            total += size;
        }
    }
    CaseSet set;
    set.name = "every text over \"" + alphabet + "\" (source up to " + std::to_string(max_source) +
               ", pattern up to " + std::to_string(max_pattern) + ")";
    set.count = total;
    // The function outlives this call, so it shares ownership of the blocks and holds its own copy
    // of the alphabet.
    set.at = [blocks, alphabet](std::size_t i) {
        const Block *block = &blocks->front();
        for (const Block &b : *blocks) {
            if (i >= b.first && i < b.first + b.size) {
                block = &b;
                break;
            }
        }
        // The offset in the block is read as digits in base alphabet size, lowest first. Each
        // spell call uses up its digits, so the pattern must be spelled before the source to keep
        // the numbering. For "ab" up to 1 and 1, case 7 lies in the block starting at 5: code 2
        // gives pattern "a", then source "b".
        std::size_t code = i - block->first;
        const auto spell = [&](std::size_t length) {
            std::string text(length, ' ');
            for (std::size_t k = 0; k < length; ++k) {
                text[k] = alphabet[code % alphabet.size()];
                code /= alphabet.size();
            }
            return text;
        };
        TextCase c;
        c.pattern = spell(block->pattern_length);
        c.source = spell(block->source_length);
        return c;
    };
    return set;
}

CaseSet PitfallCases(bool with_nul) {
    std::vector<TextCase> rows;
    AddLastPlace(rows);
    AddLengthEdges(rows);
    AddHighBytes(rows);
    AddSplitPairs(rows);
    AddNearMisses(rows);
    AddPeriodic(rows);
    AddPatternLengths(rows);
    AddEmpty(rows);
    // The NUL rows come last, so the other rows have the same numbers with or without them.
    if (with_nul) {
        AddNulBytes(rows);
    }
    return FromList("inputs where fast searches go wrong", std::move(rows));
}

CaseSet RandomCases(uint64_t seed, std::size_t count, bool with_nul) {
    CaseSet set;
    set.name = "random cases against the plain search (seed " + std::to_string(seed) + ")";
    set.count = count;
    // Cases are made on demand and do not depend on count, so a shorter run with the same seed and
    // with_nul is the beginning of a longer one.
    set.at = [seed, with_nul](std::size_t i) { return RandomCase(seed, i, with_nul); };
    return set;
}
