#ifndef SEARCHCHECK_OPTIONS_H
#define SEARCHCHECK_OPTIONS_H

// searchcheck's command line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

struct Options {
    std::string library;
    std::string symbol;
    std::string like;  // memmem, strstr or InstrQV
    // The routine's declared read bounds: bytes past the source's end or NUL, past the pattern's,
    // and the first bytes of the pattern's storage it may read whatever the pattern's length.
    // Each is the one given, else the bound of the --contract-of row, else 0.
    std::optional<std::size_t> may_read_past;
    std::optional<std::size_t> may_read_past_pattern;
    std::optional<std::size_t> may_read_pattern_storage;
    // Reads past a text's end (its NUL) are also allowed inside the aligned block of this many
    // bytes (a power of two, 16 to 4096) that holds its last byte; 0: no such allowance.
    std::size_t may_read_within_block = 0;
    std::string contract_of;  // a row of the table of routines whose read bounds are declared
    uint64_t seed = 1;
    bool quick = false;
    // --max-time: the whole run's budget in seconds for its correctness and read-reach phases;
    // 0: the default of the run's kind (kFullRunSeconds, kQuickRunSeconds).
    uint64_t max_time = 0;
    bool timing = true;
    std::string json_path;      // empty: no JSON file
    std::string html_path;      // empty: no HTML page
    std::string baseline_path;  // --baseline: an earlier run's JSON file; empty: none
    // --call stdcall, where the ABI has it (call_option.h): the routine removes its own stack
    // arguments.
    bool callee_pops = false;
    bool help = false;
    bool version = false;
};

// The default budgets: far beyond what a normal routine takes (about a second for --quick), even
// under an emulator.
inline constexpr uint64_t kFullRunSeconds = 900;
inline constexpr uint64_t kQuickRunSeconds = 300;
inline uint64_t RunSeconds(const Options &options) {
    return options.max_time != 0 ? options.max_time
           : options.quick       ? kQuickRunSeconds
                                 : kFullRunSeconds;
}

// A command line that cannot be run; what() is the message for standard error.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError. --help and --version end the parse (the rest is not checked).
Options ParseOptions(int argc, char **argv);

// The manual page printed by --help.
const char *HelpText();

#endif
