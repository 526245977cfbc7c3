#include "options.h"

#include "call/call_option.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

uint64_t ParseNumber(std::string_view option, const std::string &text, uint64_t largest) {
    const bool digits_only =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    errno = 0;
    const unsigned long long value = digits_only ? std::strtoull(text.c_str(), nullptr, 10) : 0;
    if (!digits_only || errno == ERANGE || value > largest) {
        throw UsageError("bad number for " + std::string(option) + ": '" + text +
                         "' (a whole number from 0 to " + std::to_string(largest) + ")");
    }
    return value;
}

// The largest read bound taken: the checker lays out this many readable bytes around the texts.
constexpr uint64_t kLargestBound = 4096;

}  // namespace

Options ParseOptions(int argc, char **argv) {
    Options options;
    std::vector<std::string> operands;
    bool like_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_inline_value = false;
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                has_inline_value = true;
            }
        }
        const auto take_value = [&]() -> std::string {
            if (has_inline_value) {
                return value;
            }
            if (i + 1 >= argc) {
                throw UsageError("option " + arg + " needs a value");
            }
            return argv[++i];
        };
        // Every option's value must say something: an empty one is a slip of the command line.
        const auto take_nonempty_value = [&]() -> std::string {
            std::string given = take_value();
            if (given.empty()) {
                throw UsageError("option " + arg + " needs a value, not an empty one");
            }
            return given;
        };
        const auto no_value = [&] {
            if (has_inline_value) {
                throw UsageError("option " + arg + " takes no value");
            }
        };
        if (arg == "--help" || arg == "-h") {
            no_value();
            options.help = true;
            return options;
        }
        if (arg == "--version") {
            no_value();
            options.version = true;
            return options;
        }
        if (arg == "--like") {
            options.like = take_nonempty_value();
            like_given = true;
        } else if (arg == "--may-read-past") {
            options.may_read_past = ParseNumber(arg, take_value(), kLargestBound);
        } else if (arg == "--may-read-past-pattern") {
            options.may_read_past_pattern = ParseNumber(arg, take_value(), kLargestBound);
        } else if (arg == "--may-read-pattern-storage") {
            options.may_read_pattern_storage = ParseNumber(arg, take_value(), kLargestBound);
        } else if (arg == "--may-read-within-block") {
            const uint64_t block = ParseNumber(arg, take_value(), kLargestBound);
            if (block != 0 && (block < 16 || (block & (block - 1)) != 0)) {
                throw UsageError("bad block size for --may-read-within-block: " +
                                 std::to_string(block) + " (a power of two from 16 to 4096)");
            }
            options.may_read_within_block = static_cast<std::size_t>(block);
        } else if (arg == "--contract-of") {
            options.contract_of = take_nonempty_value();
        } else if (arg == "--seed") {
            options.seed = ParseNumber(arg, take_value(), UINT64_MAX);
        } else if (arg == "--max-time") {
            options.max_time = ParseNumber(arg, take_value(), 7 * 24 * 3600);
            if (options.max_time == 0) {
                throw UsageError("bad time for --max-time: 0 (whole seconds, at least 1)");
            }
        } else if (arg == "--quick") {
            no_value();
            options.quick = true;
        } else if (arg == "--no-timing") {
            no_value();
            options.timing = false;
        } else if (arg == "--json") {
            options.json_path = take_value();
            if (options.json_path.empty()) {
                throw UsageError("option --json needs a file name");
            }
        } else if (arg == "--html") {
            options.html_path = take_value();
            if (options.html_path.empty()) {
                throw UsageError("option --html needs a file name");
            }
        } else if (arg == "--baseline") {
            options.baseline_path = take_nonempty_value();
        } else if (arg == "--call" && HasCallOption()) {
            const std::string call = take_nonempty_value();
            if (call != "cdecl" && call != "stdcall") {
                throw UsageError("unknown --call '" + call + "' (cdecl or stdcall)");
            }
            options.callee_pops = call == "stdcall";
        } else if (arg == "--") {
            for (++i; i < argc; ++i) {
                operands.emplace_back(argv[i]);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 2) {
        throw UsageError(operands.size() < 2 ? "missing LIBRARY or SYMBOL"
                                             : "too many operands: only LIBRARY and SYMBOL");
    }
    options.library = operands[0];
    options.symbol = operands[1];
    // An empty name would make the loader hand over the checker's own program and its libraries.
    if (options.library.empty() || options.symbol.empty()) {
        throw UsageError(options.library.empty() ? "LIBRARY is empty" : "SYMBOL is empty");
    }
    if (!like_given) {
        throw UsageError("missing --like memmem|strstr|InstrQV");
    }
    if (options.like != "memmem" && options.like != "strstr" && options.like != "InstrQV") {
        throw UsageError("unknown --like '" + options.like + "' (memmem, strstr or InstrQV)");
    }
    return options;
}

namespace {

// The manual page's paragraph of --call, where the ABI has it.
constexpr const char *kCallOptionHelp = R"(    --call cdecl|stdcall
        How the routine's stack arguments are removed (32-bit Windows): by the caller (cdecl,
        the default) or by the routine itself (stdcall, ret N). A routine checked as the one
        that is the other is named for what it is.
)";

const char *BaseHelpText();

}  // namespace

const char *HelpText() {
    static const std::string text = [] {
        std::string whole = BaseHelpText();
        if (HasCallOption()) {
            const std::string after = "        The routine's calling convention (required).\n";
            whole.insert(whole.find(after) + after.size(), kCallOptionHelp);
        }
        return whole;
    }();
    return text.c_str();
}

namespace {

const char *BaseHelpText() {
    return R"(NAME
    searchcheck - check and time a substring search of your own

SYNOPSIS
    searchcheck [options] LIBRARY SYMBOL --like memmem|strstr|InstrQV

DESCRIPTION
    Loads SYMBOL from the shared library LIBRARY (a path, or a name the dynamic loader finds,
    such as libc.so.6) and tells three things about it: whether it finds what a plain search
    finds, which memory it reads beyond its texts, and how fast it is next to InstrQV, the
    library's MemRarePair, the C library's strstr and memmem, and std::string_view::find.

    Every call of the routine runs in a child process: a crash or an endless loop becomes a
    reported failure with its input, and the check goes on.

    Correctness
        searchbed's 43 cases; every source and pattern up to small lengths over the alphabets
        "ab" and "abc"; a table of the inputs where fast searches go wrong (a match at the last
        place, a pattern as long as the source or one byte longer, bytes 0x80 to 0xFF, a first
        pair split across a 16-byte boundary, misses on the last byte, periodic texts, patterns
        of 1 to 500 bytes, empty texts); random cases against a plain search; every pattern
        length to 300 (sampled to 4096) with a near miss at each byte; the empty pattern and
        longer patterns at sources to 1 MiB; random patterns cut from random sources; matches
        and near misses at offsets to 16 MiB. Each case is laid in pages of searchcheck's own,
        at another start alignment and at another place in a page (its start, its last 64
        bytes, ending at its end, across its end). The first failure of each kind is shown as
        the smallest input found, in hex and as escaped text, with the expected and the actual
        result and a line of C that repeats it.

    Read reach
        Each text is placed with an unreadable page at every distance 0 to 64 past its end (its
        NUL, for strstr and InstrQV) and right before it, at every start alignment 0 to 63. The
        reach is the largest distance past a bound at which a read was seen. A guard page sees
        only the reads that cross into it; where the processor's debug registers can be used
        (Linux perf_event_open, hardware watchpoints), every read of the 64 bytes on each side
        of each text is seen as well, and that exact reach is shown too. The debug registers
        fire also on the bytes a masked load leaves out (AVX-512 with an opmask, vmaskmov),
        which it does not read: each hit's instruction is decoded, and a byte under a zero mask
        bit, or under a prefetch, is no read (where the registers at the trap show the mask;
        the report says where they do not).

    Speed
        Cycles per call (serialised time-stamp counter, the empty loop taken off; the mean of
        the middle half of many rounds that measure every routine in turn, each measurement
        set against the other routines' in its round, and the least) on
        searchbed's three timed cases on Mainstr and on the real texts of the comparison
        benchmark where they are installed, per byte and as a ratio to the best.

    The checked call
        Every call goes through a trampoline of the ABI that puts random values in the
        callee-saved registers, junk below the stack pointer and (in a second call) in the
        upper halves of 32-bit arguments, and checks after it the callee-saved registers, the
        stack pointer, the caller's stack frame, the direction flag, MXCSR, the x87 control and
        tag words, the upper vector state, and every byte in and around the texts. What a call
        broke is a "broken call", named in the report.

CALLING CONVENTIONS (--like)
    memmem   const void *f(const void *hay, size_t n, const void *needle, size_t m)
             address of the first match or null; an empty needle matches at hay.
    strstr   const char *f(const char *source, const char *pattern)
             address of the first match or null; an empty pattern matches at source.
    InstrQV  uint32_t f(int32_t start, const char *source, const char *pattern, int32_t mode)
             called with start 1 and mode 0; 1-based position, 0 for none and for an empty
             pattern.

OPTIONS
    --like memmem|strstr|InstrQV
        The routine's calling convention (required).
    --may-read-past N
        Bytes past the source's end (memmem) or NUL (strstr, InstrQV) the routine may read.
        Default 0.
    --may-read-past-pattern N
        Bytes past the pattern's end or NUL it may read. Default 0.
    --may-read-pattern-storage N
        The first N bytes of the pattern's storage it may read, whatever the pattern's length
        (InstrQV reads six: give 6 rather than a --may-read-past-pattern that would allow six
        bytes past every pattern). Default 0.
        Nothing before either text may ever be read.
    --may-read-within-block N
        Reads past the source's or the pattern's end (NUL) are also allowed while they stay
        inside the aligned N-byte block that holds the text's last byte (its NUL): the usual
        contract of vector string code, such as the C library's strlen, which a compiler calls
        for a plain loop. N is a power of two from 16 to 4096; 0 (the default) allows none.
    --contract-of ROUTINE
        Declare the read bounds of one of the table's routines (InstrQV, InstrRef, InString,
        strstr, ...): a routine meant to replace it is held to its contract. A --may-read-*
        option given as well overrides that bound.
    --seed S
        Seed of the random cases (default 1); the same seed gives the same cases.
    --quick
        A shorter run: smaller sweeps, fewer random cases and rounds, and each real text
        timed on a window of 64 KiB from its middle (a run without it times their first
        4 MiB). Measured on an AMD EPYC virtual machine (KVM, shared), for the C example
        examples/my_memmem.c on x86-64 Linux: 10 s without the real texts, 15 s with all
        seven installed (without --quick: 15 s and 47 s).
    --no-timing
        Leave out the speed phase.
    --max-time SECONDS
        The whole run's time for its correctness and read-reach phases (default 900 seconds,
        300 with --quick: far more than a normal routine takes). Where it runs out, the cases
        not yet run are left out, the report says how many, and the exit status is 4.
    --json FILE
        Also write the whole result to FILE as JSON (written when the run is complete, to a
        new file beside FILE renamed over it; a symbolic link is followed). FILE must be a
        regular file or not exist yet.
    --html FILE
        Also write the result as one self-contained HTML page to FILE, written like --json's:
        the verdict, each failure's input, a map of the bytes read around each text and a
        chart of the speed per text beside the peers (inline SVG, no script, nothing fetched).
    --baseline OLD.json
        Set this run beside an earlier one, from the JSON file its --json wrote: per text, the
        routine's figure relative to the other routines' in each run, this run over the
        earlier, and whether that is beyond the spread (the middle halves of the two runs'
        rounds do not overlap); the correctness and reach verdicts that changed; a processor,
        a mode or texts that differ are named. One line of verdict ("faster on 2 texts, slower
        on 1: binary +20.3 %, beyond the spread; 7 within the spread"), in the JSON file too.
    --help
        This text.
    --version
        The version of searchcheck.

EXIT STATUS
    0   every check passed and the reach is within the declared bounds
    1   a check failed, or the routine read beyond its declared bounds
    2   a usage or loading error: nothing else is written
    3   the report could not be written whole, or the run ran out of memory
    4   the check is incomplete: --max-time ran out before every case was run (and no check
        failed in those that were)

EXAMPLES
    searchcheck libc.so.6 memmem --like memmem --quick
    searchcheck ./libmysearch.so my_strstr --like strstr
    searchcheck libsearchlib.so InstrQV --like InstrQV --contract-of InstrQV
    searchcheck ./libmysearch.so my_strstr --like strstr --quick --json before.json
    searchcheck ./libmysearch.so my_strstr --like strstr --quick --baseline before.json
)";
}

}  // namespace
