#ifndef SUPPORT_CONSOLE_H
#define SUPPORT_CONSOLE_H

// All console traffic of the programs: texts to standard output, one key from the console.

#include <cstddef>
#include <cstdint>

// Writes the bytes of text before its NUL to standard output, unchanged; an empty text is a write
// of nothing. The length comes from TextLength, so up to 3 bytes past the NUL must be readable:
// write literals as "..."_text. Returns the number of bytes the system reports as written.
uint32_t WriteText(const char *text);

struct KeyPress {
    int32_t code;      // the key's code; the second code for a cursor or function key
    int32_t extended;  // 1 for a cursor or function key, else 0
};

// Discards the keys typed so far, then waits for one key and returns it. Without a console it
// returns at once, with code -1.
KeyPress WaitKey();

// A text literal stored with the spare bytes that TextLength may read past its NUL.
inline constexpr std::size_t kTextReadSlack = 3;

template <std::size_t N>
struct SlackText {
    char bytes[N + kTextReadSlack] = {};
    consteval SlackText(const char (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = literal[i];
        }
    }
};

// "Cycle counts:"_text is the address of a static copy of the literal followed by its NUL and
// kTextReadSlack zero bytes.
template <SlackText Literal>
consteval const char *operator""_text() {
    return Literal.bytes;
}

#endif
