#ifndef TESTS_UNIT_SEARCH_TEST_TEXTS_H
#define TESTS_UNIT_SEARCH_TEST_TEXTS_H

// What the tests of the search routines share: memory laid out exactly as a call needs it, random
// texts from small alphabets, and the rows of cases that have broken byte-, word- and
// vector-wise searches elsewhere.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace search_test {

inline constexpr std::size_t kNone = std::string_view::npos;

// Bytes in one allocation of exactly the size asked for, which starts on a 16-byte boundary, the
// first of them `alignment` bytes past it: the sanitizer then flags any read past the slack a
// contract allows.
class ExactBuffer {
  public:
    ExactBuffer(std::string_view bytes, std::size_t alignment = 0)
        : storage_(static_cast<char *>(::operator new(alignment + bytes.size(), kBoundary))),
          start_(storage_.get() + alignment) {
        std::memset(storage_.get(), '~', alignment);
        std::memcpy(start_, bytes.data(), bytes.size());
    }
    char *data() const { return start_; }

  private:
    static constexpr std::align_val_t kBoundary{16};
    struct Release {
        void operator()(char *storage) const { ::operator delete(storage, kBoundary); }
    };
    std::unique_ptr<char, Release> storage_;
    char *start_;
};

// A text with its NUL and `slack` more bytes (filled with `fill`) that a routine may read.
inline std::string WithNul(std::string_view text, std::size_t slack = 0, char fill = 'Z') {
    std::string bytes(text);
    bytes.push_back('\0');
    bytes.append(slack, fill);
    return bytes;
}

// Small alphabets make partial matches common. The high ones hold bytes 0x80 to 0xFF, the sign
// and top-bit cases, and pairs that differ only in bit 5.
inline constexpr std::string_view kAlphabets[] = {
    "ab",
    "abc",
    "aA\x10"
    "0",
    "\x80\xff\x7f\x01",
    "a\xbe\xfe\x80 ",
    "\xc0\xe0\x81\x01q",
};

// Random texts for one seed: the same seed gives the same texts, so a failure replays from the
// seed it prints.
class RandomTexts {
  public:
    explicit RandomTexts(unsigned seed)
        : engine_(seed), alphabet_(kAlphabets[seed % std::size(kAlphabets)]) {}

    std::size_t Number(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(engine_);
    }
    // A text of the seed's alphabet; never holds a NUL.
    std::string Text(std::size_t low, std::size_t high) {
        std::string text(Number(low, high), ' ');
        for (char &byte : text) {
            byte = alphabet_[Number(0, alphabet_.size() - 1)];
        }
        return text;
    }
    // A pattern: a piece of the source, often, or a fresh text.
    std::string PatternFor(std::string_view source, std::size_t low, std::size_t high) {
        const std::size_t length = Number(low, high);
        if (length <= source.size() && Number(0, 2) != 0) {
            std::string piece(source.substr(Number(0, source.size() - length), length));
            if (!piece.empty() && Number(0, 2) == 0) {
                piece[Number(0, piece.size() - 1)] = alphabet_[Number(0, alphabet_.size() - 1)];
            }
            return piece;
        }
        return Text(length, length);
    }

  private:
    std::mt19937 engine_;
    std::string_view alphabet_;
};

struct SearchRow {
    std::string source;
    std::string pattern;
    std::size_t offset;  // of the first occurrence, from the source's first byte; kNone for none
};

// Rows that have broken real searches: the bytes 0x01, 0x7F, 0x80, 0xBE and 0xFF as the searched
// first byte, as the byte that differs, and beside their top-bit partner (a char sign-extended
// before a word broadcast, a compare that drops the top bit); near misses where only the first
// byte, the first two or all but the middle byte match; a needle of a repeated piece against a
// haystack with one repetition fewer; "xxA" in "xxxA". Patterns are 8 bytes or more except in
// the rows marked short at the end.
inline std::vector<SearchRow> ClassicRows() {
    std::vector<SearchRow> rows;
    for (const char byte : {'\x01', '\x7f', '\x80', '\xbe', '\xff'}) {
        const std::string b(1, byte);
        // the byte with its top bit flipped; for 0x80, whose partner would be the NUL, 0x7F
        const std::string partner(1, byte == '\x80' ? '\x7f' : static_cast<char>(byte ^ 0x80));
        const std::string pattern = b + "1234567";
        rows.push_back({"qq" + pattern + "rr", pattern, 2});
        rows.push_back({"qq" + partner + "1234567rr", pattern, kNone});
        rows.push_back({partner + "1234567" + pattern, pattern, 8});
        // byte differs inside the window, then the true match
        rows.push_back({"qqa123" + b + "567rra1234567", "a1234567", 12});
        rows.push_back({"qqa1234567rr", "a123" + b + "567", kNone});
        // first byte only, the first two, all but the middle byte, then the match
        rows.push_back(
            {b + "9999999" + b + "1999999" + b + "1239567" + pattern + "x", pattern, 24});
        // the pattern's last byte is the one that differs
        rows.push_back({"q" + b + "123456" + partner + "q", b + "123456" + b, kNone});
    }
    rows.push_back({"xabcdabcdabcdabcxyzwv", "abcdabcdabcdabcd", kNone});
    rows.push_back({"zabcdabcdabcdabcdz", "abcdabcdabcdabcd", 1});
    rows.push_back({"xxxxxxxxA", "xxxxxxxA", 1});
    rows.push_back({std::string(40, 'x') + "A", std::string(16, 'x') + "A", 24});
    // short rows
    rows.push_back({"xxxA", "xxA", 1});
    rows.push_back({"ababa", "abab", 0});
    rows.push_back({"abab", "aba", 0});
    rows.push_back({"xabxab", "abab", kNone});
    return rows;
}

}  // namespace search_test

#endif
