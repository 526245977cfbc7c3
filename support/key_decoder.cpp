#include "key_decoder.h"

// Terminals send a cursor or function key as an escape sequence: CSI ("ESC [", parameters, one
// final byte from 0x40 to 0x7E), SS3 ("ESC O" and one final byte), or the Linux console's
// "ESC [ [" and a letter for F1 to F5. The codes given for them are those of the Windows console
// read: prefix 224 for the cursor block, 0 for F1 to F10, 224 again for F11 and F12.

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr int32_t kPrefixCursorBlock = 224;
constexpr int32_t kPrefixFunctionKey = 0;
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The bytes of a control sequence after its "ESC [" up to and including the final byte. Real
// keys need at most 7 ("1;5~" and the like, "200~" for the start of a paste); a longer run is
// no key and ends as Escape.
constexpr std::size_t kLongestControlSequenceBody = 16;
// Alt's ESC, "ESC [", the body.
static_assert(1 + 2 + kLongestControlSequenceBody <= kLongestKeyBytes);

constexpr KeyDecoding kIncomplete = {false, {kNoSecondCode, kNoSecondCode}};

constexpr KeyDecoding OneCode(int32_t code) {
    return {true, {code, kNoSecondCode}};
}

constexpr KeyDecoding TwoCodes(int32_t prefix, int32_t code) {
    return {true, {prefix, code}};
}

constexpr KeyDecoding Character(uint32_t code_point) {
    return OneCode(kUnicodeKeyBase + static_cast<int32_t>(code_point));
}

constexpr KeyDecoding kEscapeKey = OneCode(kEscape);
constexpr KeyDecoding kReplacementKey = Character(kReplacementCharacter);
// Ctrl+2 on the console; NUL on a terminal (Ctrl+Space, Ctrl+@).
constexpr KeyDecoding kNulKey = TwoCodes(kPrefixFunctionKey, 3);

// The final byte of a CSI or SS3 sequence that names the key by itself.
KeyDecoding KeyFromFinalByte(unsigned char final_byte) {
    switch (final_byte) {
        case 'A': return TwoCodes(kPrefixCursorBlock, 72);  // up
        case 'B': return TwoCodes(kPrefixCursorBlock, 80);  // down
        case 'C': return TwoCodes(kPrefixCursorBlock, 77);  // right
        case 'D': return TwoCodes(kPrefixCursorBlock, 75);  // left
        case 'H': return TwoCodes(kPrefixCursorBlock, 71);  // home
        case 'F': return TwoCodes(kPrefixCursorBlock, 79);  // end
        case 'P': return TwoCodes(kPrefixFunctionKey, 59);  // F1 to F4 (SS3 P to S)
        case 'Q': return TwoCodes(kPrefixFunctionKey, 60);
        case 'R': return TwoCodes(kPrefixFunctionKey, 61);
        case 'S': return TwoCodes(kPrefixFunctionKey, 62);
        default: return kEscapeKey;
    }
}

// The keys of "ESC [ number ~" sequences.
KeyDecoding KeyFromTildeNumber(int number) {
    switch (number) {
        case 1:
        case 7: return TwoCodes(kPrefixCursorBlock, 71);  // home
        case 2: return TwoCodes(kPrefixCursorBlock, 82);  // insert
        case 3: return TwoCodes(kPrefixCursorBlock, 83);  // delete
        case 4:
        case 8: return TwoCodes(kPrefixCursorBlock, 79);  // end
        case 5: return TwoCodes(kPrefixCursorBlock, 73);  // page up
        case 6: return TwoCodes(kPrefixCursorBlock, 81);  // page down
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:  // F1 to F5
            return TwoCodes(kPrefixFunctionKey, 59 + (number - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:  // F6 to F10
            return TwoCodes(kPrefixFunctionKey, 64 + (number - 17));
        case 23: return TwoCodes(kPrefixCursorBlock, 133);  // F11
        case 24: return TwoCodes(kPrefixCursorBlock, 134);  // F12
        default: return kEscapeKey;
    }
}

// `body`: the bytes after "ESC [". Only the first parameter names the key; a modifier
// parameter (";5" for Ctrl) does not change it.
KeyDecoding DecodeControlSequence(std::span<const unsigned char> body, bool no_more_bytes) {
    if (body.empty()) {  // "ESC [" alone: Alt+[
        return no_more_bytes ? OneCode('[') : kIncomplete;
    }
    if (body[0] == '[') {  // the Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E"
        if (body.size() == 1) {
            return no_more_bytes ? kEscapeKey : kIncomplete;
        }
        return body[1] >= 'A' && body[1] <= 'E' ? TwoCodes(kPrefixFunctionKey, 59 + (body[1] - 'A'))
                                                : kEscapeKey;
    }
    int first_number = 0;
    bool in_first = true;
    for (const unsigned char byte : body) {
        if (byte >= 0x40 && byte <= 0x7E) {
            return byte == '~' ? KeyFromTildeNumber(first_number) : KeyFromFinalByte(byte);
        }
        if (byte < 0x20 || byte > 0x7E) {  // no part of a sequence: it is broken off
            return kEscapeKey;
        }
        if (byte >= '0' && byte <= '9' && in_first) {
            first_number = first_number * 10 + (byte - '0');
            if (first_number > 9999) {  // no key has such a number; keep the sum small
                in_first = false;
                first_number = 0;
            }
        } else {
            in_first = false;
        }
    }
    if (body.size() >= kLongestControlSequenceBody) {
        return kEscapeKey;
    }
    return no_more_bytes ? kEscapeKey : kIncomplete;
}

// `bytes` starts with a byte of 0x80 or above: the lead byte of a UTF-8 character, or a byte
// that cannot start one.
KeyDecoding DecodeCharacter(std::span<const unsigned char> bytes, bool no_more_bytes) {
    const unsigned char lead = bytes[0];
    std::size_t length;
    uint32_t code_point;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
    } else {  // a continuation byte, or 0xC0, 0xC1, 0xF5 to 0xFF: no lead byte of UTF-8
        return kReplacementKey;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) {
            return no_more_bytes ? kReplacementKey : kIncomplete;
        }
        if ((bytes[i] & 0xC0u) != 0x80u) {  // not a continuation byte: the character breaks off
            return kReplacementKey;
        }
        code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
    }
    // Overlong forms of shorter characters, the surrogates and values past U+10FFFF are no
    // characters, though their bytes have the right shape.
    const bool overlong =
        (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (overlong || surrogate || code_point > 0x10FFFF) {
        return kReplacementKey;
    }
    return Character(code_point);
}

KeyDecoding Decode(std::span<const unsigned char> bytes, bool no_more_bytes, bool alt_allowed) {
    const unsigned char first = bytes[0];
    if (first == 0) {
        return kNulKey;
    }
    if (first >= 0x80) {
        return DecodeCharacter(bytes, no_more_bytes);
    }
    if (first != kEscape) {
        return OneCode(first);
    }
    const std::span<const unsigned char> rest = bytes.subspan(1);
    if (rest.empty()) {
        return no_more_bytes ? kEscapeKey : kIncomplete;
    }
    if (rest[0] == '[') {
        return DecodeControlSequence(rest.subspan(1), no_more_bytes);
    }
    if (rest[0] == 'O') {  // SS3: one final byte; "ESC O" alone is Alt+O
        if (rest.size() == 1) {
            return no_more_bytes ? OneCode('O') : kIncomplete;
        }
        return KeyFromFinalByte(rest[1]);
    }
    // Alt+key: the key's own codes. Some terminals send Alt+up as ESC and the up sequence, so
    // the key after the ESC may be a sequence itself, but it carries no second Alt: ESC ESC and
    // another key is Alt+Escape, and takes that key with it.
    if (alt_allowed) {
        return Decode(rest, no_more_bytes, false);
    }
    return kEscapeKey;
}

}  // namespace

KeyDecoding DecodeKey(std::span<const unsigned char> bytes, bool no_more_bytes) {
    if (bytes.empty()) {
        return no_more_bytes ? OneCode(-1) : kIncomplete;
    }
    return Decode(bytes, no_more_bytes, true);
}
