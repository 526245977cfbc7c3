#ifndef SEARCHCHECK_SHOW_INPUT_H
#define SEARCHCHECK_SHOW_INPUT_H

// How a failing input is shown: its bytes in hex, as an escaped C string, and a line of C that
// makes the same call.

#include <cstdint>
#include <string>

#include "call/subject.h"
#include "phases/case_sets.h"

// "61 62 ff" (the first 96 bytes, then how many more).
std::string HexBytes(const std::string &bytes);

// The bytes as the body of a C string literal: printable ASCII as itself, the rest as octal
// escapes, which never run into a following digit.
std::string EscapedText(const std::string &bytes);

// A result in the routine's own form: "s + 3" or "null" for an address, the number otherwise.
std::string ResultText(const Subject &subject, int64_t result);

// One line of C that calls the routine on the input and says what it should give.
std::string ReproducingCall(const Subject &subject, const TextCase &input, int64_t expected);

#endif
