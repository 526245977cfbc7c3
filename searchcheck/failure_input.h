#ifndef SEARCHCHECK_FAILURE_INPUT_H
#define SEARCHCHECK_FAILURE_INPUT_H

// A failing input too long to print: shown as a window (its length, its first bytes, the bytes
// around the expected and the actual match, its last bytes), and written whole to a file that the
// report names and its line of C reads.

#include <string>

#include "call/subject.h"
#include "phases/correctness.h"

// Inputs up to this many bytes (source and pattern together) are printed whole.
inline constexpr std::size_t kLongestPrintedWhole = 256;

inline bool PrintedWhole(const TextCase &input) {
    return input.source.size() + input.pattern.size() <= kLongestPrintedWhole;
}

// "searchcheck-failure-wrong-result.bin": the file of a failure of that kind.
std::string FailureFileName(FailureKind kind);

// The file's bytes: the source, then the pattern.
std::string FailureFileBytes(const TextCase &input);

// The report's lines for the failure's long input, each starting with four spaces.
std::string InputWindow(const Subject &subject, const Failure &failure);

// One line of C that reads the source and the pattern from path and makes the failing call.
std::string CallReadingFile(const Subject &subject, const Failure &failure,
                            const std::string &path);

#endif
