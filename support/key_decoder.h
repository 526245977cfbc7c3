#ifndef SUPPORT_KEY_DECODER_H
#define SUPPORT_KEY_DECODER_H

// The bytes a terminal sends for one key press, turned into the codes of the Windows console
// read: one code for an ordinary key, two for a cursor or function key (0 or 224, then the key's
// code). A pure function of the bytes: the caller reads them, this only says whether the key is
// whole and what it is.
//
// The codes:
// - an ASCII byte is its own code (Enter as CR 13, Backspace as DEL 127, Ctrl+A as 1);
// - NUL (Ctrl+Space, Ctrl+@) is 0 then 3, the pair the console read gives for Ctrl+2, so that a
//   lone 0 never stands for a key;
// - the escape sequences of cursor and function keys give their two codes, whatever modifier
//   parameter they carry (Ctrl+up is up); an unknown or broken sequence gives Escape, 27;
// - ESC followed by a key at once is that key with Alt held, and gives the key's own codes, as
//   a modifier of a cursor key is dropped too; ESC and nothing after it is Escape, 27;
// - a key that types a character beyond ASCII arrives as its UTF-8 bytes, as many as its lead
//   byte says, and gives one code: kUnicodeKeyBase plus the character's code point. That is the
//   form X11 gives keysyms of Unicode characters; it lies above every byte value, so no
//   character reads as a byte code, and above all not as 0 or 224, the first halves of the
//   two-code keys (0xE0, the lead byte of U+0800 to U+0FFF, included). A byte that cannot start
//   a character, and a sequence that is cut short or not well-formed UTF-8, give the
//   replacement character U+FFFD in the same form.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t kNoSecondCode = -1;
inline constexpr int32_t kUnicodeKeyBase = 0x01000000;

// Every key is whole after at most this many bytes: the decoder never asks for more.
inline constexpr std::size_t kLongestKeyBytes = 24;

struct ConsoleKeyCodes {
    int32_t first;   // the code of the first console read: the key's code, or 0 or 224
    int32_t second;  // for a two-code key, the key's code; else kNoSecondCode
};

struct KeyDecoding {
    bool complete;          // false: the key goes on with the next byte, if one comes at once
    ConsoleKeyCodes codes;  // the key, when complete
};

// Decodes `bytes`, the bytes read so far for one key press. With `no_more_bytes`
// false, says "not complete" while a further byte would still belong to the key; the reader then
// reads one more byte, waiting briefly, since a terminal sends a key's bytes in one burst. With
// `no_more_bytes` true (none came), the key is complete with what is there. A complete key takes
// every byte given: the bytes that made a sequence broken or unknown are part of it, so that
// nothing of a key press is left for the next reader of the terminal. No bytes at all, and none
// to come, is no key: code -1, as without a console.
KeyDecoding DecodeKey(std::span<const unsigned char> bytes, bool no_more_bytes);

#endif
