/*
 * Checks DecodeKey against byte sequences that a terminal sends for keys: at which byte it reports
 * a key complete, and which one or two codes come out. Tables of cases pass through ExpectDecodes,
 * which tries the prefixes of a sequence with the second argument false (more bytes may come) and
 * true (input has stopped). The remaining tests sweep single bytes, the characters beyond ASCII
 * and sequences that never end by themselves. Each call is handed the key from its first byte, so
 * the tests carry no decoding state from one call to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "key_decoder.h"

namespace {

using namespace std::literals;

constexpr int32_t kNone = kNoSecondCode;
// Expected for malformed or cut-short UTF-8: U+FFFD, moved up by the same base as a real
// character.
constexpr int32_t kReplacement = kUnicodeKeyBase + 0xFFFD;

// The base keeps characters apart from the plain codes: U+00E0 is 224, which is also the first
// code of the cursor keys. ASCII keys are expected without it, 'k' as 'k'.
constexpr int32_t CharacterKey(uint32_t code_point) {
    return kUnicodeKeyBase + static_cast<int32_t>(code_point);
}

// The span borrows the text, which must outlive it. The length comes from the view, so a NUL byte
// inside a key is kept.
std::span<const unsigned char> Bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

std::string Hex(std::string_view text) {
    std::string hex;
    // Must be unsigned: where char is signed, a byte such as 0xC3 would be negative and its shift
    // would index before the digits. Here it gives "C3 ".
    for (const unsigned char byte : text) {
        static const char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
        hex += ' ';
    }
    return hex;
}

struct KeyCase {
    const char *name;
    // A plain literal converts only up to its first NUL, so cases that contain the byte 0 are
    // written with the sv suffix.
    std::string_view typed;
    // True: the key is whole with its last byte. False: it could go on, and is taken as it is
    // only when no further byte comes.
    bool whole_by_itself;
    int32_t first;
    // kNone for a key of one code. Zero would not do as a marker, since 0 is itself a code in
    // these tables.
    int32_t second;
};

// Feeds the bytes one at a time, as the reader does: before the last byte every prefix must ask
// for more (a key taken early leaves its rest for the shell), the whole must decode to the
// expected codes, and when input stops after any prefix a key must come out all the same.
void ExpectDecodes(const KeyCase &c) {
    SCOPED_TRACE(std::string(c.name) + ": " + Hex(c.typed));
    const std::span<const unsigned char> all = Bytes(c.typed);
    // Starts at one byte, so empty input is never tried, and stops short of the whole. A one-byte
    // key skips the loop.
    for (std::size_t n = 1; n < all.size(); ++n) {
        EXPECT_FALSE(DecodeKey(all.first(n), false).complete) << "taken whole after " << n;
        EXPECT_TRUE(DecodeKey(all.first(n), true).complete) << "no key after " << n;
    }
    const KeyDecoding at_last_byte = DecodeKey(all, false);
    EXPECT_EQ(at_last_byte.complete, c.whole_by_itself);
    // A lone Escape is incomplete at first, because a sequence may follow; only the second call,
    // with input stopped, yields 27.
    const KeyDecoding key = c.whole_by_itself ? at_last_byte : DecodeKey(all, true);
    // A failure returns from this function only, so the caller's loop still runs its other cases.
    ASSERT_TRUE(key.complete);
    EXPECT_EQ(key.codes.first, c.first);
    EXPECT_EQ(key.codes.second, c.second);
}

// Modifiers are dropped: ESC [ 1 ; 5 A gives the same 224, 72 as plain up. An unknown or broken
// sequence gives 27 alone, yet must be incomplete until its last byte, so that its tail is not
// taken for typed text. The case without a final byte also pins the length at which the decoder
// gives up, and the overlong number has more digits than a 32-bit integer can hold.
TEST(KeyDecoder, CursorAndFunctionKeysGiveTheirTwoCodes) {
    const KeyCase cases[] = {
        {"up", "\x1b[A", true, 224, 72},
        {"down", "\x1b[B", true, 224, 80},
        {"right", "\x1b[C", true, 224, 77},
        {"left", "\x1b[D", true, 224, 75},
        {"up, application mode", "\x1bOA", true, 224, 72},
        {"home", "\x1b[H", true, 224, 71},
        {"end", "\x1b[F", true, 224, 79},
        {"home, VT form", "\x1b[1~", true, 224, 71},
        {"end, VT form", "\x1b[4~", true, 224, 79},
        {"insert", "\x1b[2~", true, 224, 82},
        {"delete", "\x1b[3~", true, 224, 83},
        {"page up", "\x1b[5~", true, 224, 73},
        {"page down", "\x1b[6~", true, 224, 81},
        {"F1", "\x1bOP", true, 0, 59},
        {"F4", "\x1bOS", true, 0, 62},
        {"F5", "\x1b[15~", true, 0, 63},
        {"F6", "\x1b[17~", true, 0, 64},
        {"F10", "\x1b[21~", true, 0, 68},
        {"F11", "\x1b[23~", true, 224, 133},
        {"F12", "\x1b[24~", true, 224, 134},
        {"F1, Linux console", "\x1b[[A", true, 0, 59},
        {"F5, Linux console", "\x1b[[E", true, 0, 63},
        {"Ctrl+up", "\x1b[1;5A", true, 224, 72},
        {"Shift+F5", "\x1b[15;2~", true, 0, 63},
        {"Ctrl+F1", "\x1b[1;5P", true, 0, 59},
        {"unknown final byte (Shift+Tab)", "\x1b[Z", true, 27, kNone},
        {"unknown number (start of a paste)", "\x1b[200~", true, 27, kNone},
        {"unknown SS3 key", "\x1bOx", true, 27, kNone},
        {"sequence broken by a control byte", "\x1b[1\x03", true, 27, kNone},
        {"sequence without a final byte", "\x1b[1111111111111111", true, 27, kNone},
        {"number too long for any key", "\x1b[99999999999999~", true, 27, kNone},
        {"sequence cut short", "\x1b[1;", false, 27, kNone},
    };
    for (const KeyCase &c : cases) {
        ExpectDecodes(c);
    }
}

// ESC before a key gives that key's own codes. ESC [ and ESC O are also the beginnings of
// sequences, so only silence makes them Alt+[ and Alt+O. A second ESC is ambiguous too: followed
// by [A it is Alt+up, followed by k it ends as 27.
TEST(KeyDecoder, OrdinaryAndAltKeysGiveOneCode) {
    const KeyCase cases[] = {
        {"letter", "k", true, 'k', kNone},
        {"Enter", "\r", true, 13, kNone},
        {"Backspace", "\x7f", true, 127, kNone},
        {"Ctrl+A", "\x01", true, 1, kNone},
        {"Ctrl+Space: the console's Ctrl+2", "\0"sv, true, 0, 3},
        {"lone Escape", "\x1b", false, 27, kNone},
        {"Alt+k", "\x1bk", true, 'k', kNone},
        {"Alt+Enter", "\x1b\r", true, 13, kNone},
        {"Alt+Ctrl+Space", "\x1b\0"sv, true, 0, 3},
        {"Alt+[", "\x1b[", false, '[', kNone},
        {"Alt+O", "\x1bO", false, 'O', kNone},
        {"Alt+e acute", "\x1b\xc3\xa9", true, CharacterKey(0xE9), kNone},
        {"Alt+up as ESC and the up sequence", "\x1b\x1b[A", true, 224, 72},
        {"Alt+Escape", "\x1b\x1b", false, 27, kNone},
        {"Alt+Escape and a key after it", "\x1b\x1bk", true, 27, kNone},
    };
    for (const KeyCase &c : cases) {
        ExpectDecodes(c);
    }
}

// Malformed characters still wait for their full length while continuation bytes arrive: E0 80
// must be incomplete and E0 80 A0 one replacement, not several. A byte that is no continuation
// ends the key at once, as in E0 k. The rejected values follow from the bits: E0 80 A0 is 0x20, ED
// A0 80 is 0xD800, and F4 90 80 80 is 0x110000, one past the last character.
TEST(KeyDecoder, AUtf8CharacterIsTakenWholeByItsLeadBytesLength) {
    const KeyCase cases[] = {
        {"U+0080, two bytes", "\xc2\x80", true, CharacterKey(0x80), kNone},
        {"a grave, U+00E0: its code point is the prefix 224", "\xc3\xa0", true, CharacterKey(0xE0),
         kNone},
        {"U+0920, three bytes led by 0xE0", "\xe0\xa4\xa0", true, CharacterKey(0x920), kNone},
        {"U+0800, the least led by 0xE0", "\xe0\xa0\x80", true, CharacterKey(0x800), kNone},
        {"euro sign, three bytes", "\xe2\x82\xac", true, CharacterKey(0x20AC), kNone},
        {"U+FFFF", "\xef\xbf\xbf", true, CharacterKey(0xFFFF), kNone},
        {"U+1F600, four bytes", "\xf0\x9f\x98\x80", true, CharacterKey(0x1F600), kNone},
        {"U+10FFFF, the last character", "\xf4\x8f\xbf\xbf", true, CharacterKey(0x10FFFF), kNone},
        {"continuation byte alone", "\x80", true, kReplacement, kNone},
        {"0xBF alone", "\xbf", true, kReplacement, kNone},
        {"0xC0, never a lead byte", "\xc0", true, kReplacement, kNone},
        {"0xC1, never a lead byte", "\xc1", true, kReplacement, kNone},
        {"0xF5, past the last character", "\xf5", true, kReplacement, kNone},
        {"0xFF", "\xff", true, kReplacement, kNone},
        {"two-byte character cut short", "\xc3", false, kReplacement, kNone},
        {"0xE0 cut short after its second byte", "\xe0\xa4", false, kReplacement, kNone},
        {"0xE0 and then no continuation byte", "\xe0k", true, kReplacement, kNone},
        {"overlong form of U+0020", "\xe0\x80\xa0", true, kReplacement, kNone},
        {"surrogate U+D800", "\xed\xa0\x80", true, kReplacement, kNone},
        {"past U+10FFFF", "\xf4\x90\x80\x80", true, kReplacement, kNone},
    };
    for (const KeyCase &c : cases) {
        ExpectDecodes(c);
    }
}

// One byte and then silence is always one key, and only NUL gives a code that the console read
// uses as the first half of a two-code key: no lead byte (0xE0 above all) is taken for one.
TEST(KeyDecoder, NoSingleByteOtherThanNulReadsAsAPrefix) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const unsigned char typed[] = {static_cast<unsigned char>(byte)};
        // Input must count as stopped here, since ESC and the lead bytes are incomplete otherwise.
        const KeyDecoding key = DecodeKey(typed, true);
        ASSERT_TRUE(key.complete);
        EXPECT_EQ(key.codes.second, kNone);
        EXPECT_EQ(key.codes.first, byte < 0x80 ? byte : kReplacement);
    }
}

// Encodes without checking, for code points from 0x80 up: a smaller one would get an overlong
// two-byte form, and surrogates are left for the caller to skip. U+20AC becomes E2 (0xE0 | 2), 82
// (0x80 | 2), AC (0x80 | 0x2C).
std::string Utf8(uint32_t code_point) {
    std::string bytes;
    if (code_point < 0x800) {
        bytes += static_cast<char>(0xC0 | (code_point >> 6));
    } else if (code_point < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code_point >> 12));
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code_point >> 18));
        bytes += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    }
    // The low six bits end every length, so the branches above append only the bytes before them.
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    return bytes;
}

// Every character beyond ASCII: whole at its last byte, not before, and read as its code point.
TEST(KeyDecoder, EveryCharacterBeyondAsciiIsOneKey) {
    int failures = 0;
    // Stops after ten failures, as a broken decoder could otherwise report over a million
    // characters.
    for (uint32_t code_point = 0x80; code_point <= 0x10FFFF && failures < 10; ++code_point) {
        // Surrogates are not characters, and their encoded form is expected to decode to the
        // replacement instead.
        if (code_point >= 0xD800 && code_point <= 0xDFFF) {
            continue;
        }
        const std::string typed = Utf8(code_point);
        const std::span<const unsigned char> all = Bytes(typed);
        bool ok = true;
        for (std::size_t n = 1; n < all.size(); ++n) {
            // Results are gathered in one flag so that a bad character is reported once, however
            // many of its checks fail.
            ok = ok && !DecodeKey(all.first(n), false).complete;
        }
        const KeyDecoding key = DecodeKey(all, false);
        ok = ok && key.complete && key.codes.first == CharacterKey(code_point) &&
             key.codes.second == kNone;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "U+" << std::hex << code_point << " (" << Hex(typed) << ")";
        }
    }
}

// Input that never forms a key ends as one within the longest key, so the reader's buffer of
// kLongestKeyBytes always suffices.
TEST(KeyDecoder, EveryKeyIsWholeWithinTheLongestKey) {
    // None of these reaches a byte that finishes a known key; the doubled ESC adds the Alt prefix,
    // which makes the sequence one byte longer.
    const std::string endless[] = {
        "\x1b[" + std::string(100, ';'),
        "\x1b\x1b[" + std::string(100, '1'),
        "\x1b[" + std::string(100, ' '),
        "\x1b\x1b[[" + std::string(100, '['),
    };
    for (const std::string &typed : endless) {
        SCOPED_TRACE(Hex(typed.substr(0, 8)));
        std::size_t n = 1;
        // Finds the shortest prefix taken as whole. The size test must come first, because
        // first(n) past the end is undefined; if no prefix is whole, n ends one above the text's
        // size.
        while (n <= typed.size() && !DecodeKey(Bytes(typed).first(n), false).complete) {
            ++n;
        }
        EXPECT_LE(n, kLongestKeyBytes);
    }
}

}  // namespace
