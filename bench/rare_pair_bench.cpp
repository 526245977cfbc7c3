// rare_pair_bench FILE PATTERN...: time-stamp-counter cycles per byte of MemRarePair's kernels
// beside InstrQV and the C library's memmem, counting every occurrence of each pattern in the
// whole file, side by side in one run. Each count is checked against the plain model's before it
// is shown; each figure is the least of 15 runs, less the least time of an empty interval (CPUID,
// which serialises the time-stamp reads, can cost thousands of cycles in a virtual machine). Not
// a test: a measurement to run by hand, pinned to one processor (taskset -c N).
#include <string.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu.h"
#include "rare_pair.h"
#include "searchlib.h"

namespace {

using Memmem = const void *(*)(const void *, size_t, const void *, size_t);

struct Contender {
    const char *name;
    Memmem memmemForm;  // null for InstrQV
    rare_pair::Kernel needs;
};

// Occurrences of the pattern, each found from one byte after the previous one's start.
uint64_t CountWith(const Contender &c, const std::string &text, const std::string &pattern) {
    uint64_t count = 0;
    const char *begin = text.data();
    const size_t n = text.size() - 17;  // the NUL and InstrQV's 16 bytes of slack after the text
    for (size_t at = 0; at <= n;) {
        size_t found = 0;
        if (c.memmemForm != nullptr) {
            const void *hit = c.memmemForm(begin + at, n - at, pattern.data(), pattern.size());
            if (hit == nullptr) {
                break;
            }
            found = static_cast<size_t>(static_cast<const char *>(hit) - begin);
        } else {
            const uint32_t position = InstrQV(1, begin + at, pattern.c_str(), 0);
            if (position == 0) {
                break;
            }
            found = at + position - 1;
        }
        ++count;
        at = found + 1;
    }
    return count;
}

constexpr int kRuns = 15;

// The least time-stamp cycles between two serialised reads with nothing between them.
uint64_t EmptyInterval() {
    uint64_t least = UINT64_MAX;
    for (int run = 0; run < kRuns; ++run) {
        SerialiseExecution();
        const uint64_t begin = ReadTimeStampCounter();
        SerialiseExecution();
        const uint64_t cycles = ReadTimeStampCounter() - begin;
        least = cycles < least ? cycles : least;
    }
    return least;
}

const void *LibcMemmem(const void *hay, size_t n, const void *needle, size_t m) {
    return memmem(hay, n, needle, m);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rare_pair_bench FILE PATTERN...\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        std::fprintf(stderr, "rare_pair_bench: cannot read %s\n", argv[1]);
        return 2;
    }
    // InstrQV ends on the first NUL: the text up to it, then its NUL and slack.
    text.resize(strnlen(text.data(), text.size()));
    text.append(17, '\0');
    const size_t bytes = text.size() - 17;
    const Contender contenders[] = {
        {"InstrQV", nullptr, rare_pair::Kernel::SSE2},
        {"memmem", &LibcMemmem, rare_pair::Kernel::SSE2},
        {"MemRarePairSSE2", &MemRarePairSSE2, rare_pair::Kernel::SSE2},
        {"MemRarePairAVX2", &MemRarePairAVX2, rare_pair::Kernel::AVX2},
        {"MemRarePairAVX512", &MemRarePairAVX512, rare_pair::Kernel::AVX512},
        {"MemRarePairAVX512VBMI", &MemRarePairAVX512VBMI, rare_pair::Kernel::AVX512VBMI},
    };
    std::printf(
        "%s: %zu bytes; cycles per byte (time-stamp counter, least of 15), counting every "
        "occurrence\n",
        argv[1], bytes);
    for (int p = 2; p < argc; ++p) {
        const std::string pattern = argv[p];
        const char *model_end = text.data() + bytes;
        uint64_t expected = 0;
        for (const char *at = text.data();
             (at = static_cast<const char *>(memmem(at, static_cast<size_t>(model_end - at),
                                                    pattern.data(), pattern.size()))) != nullptr;
             ++at) {
            ++expected;
        }
        std::printf("  \"%s\" (%llu occurrences)\n", pattern.c_str(),
                    static_cast<unsigned long long>(expected));
        // Cycles per byte of each contender, in the order of the table; 0 for one not run here.
        double per_byte[std::size(contenders)] = {};
        for (size_t i = 0; i < std::size(contenders); ++i) {
            const Contender &c = contenders[i];
            if (!rare_pair::KernelRuns(c.needs)) {
                continue;
            }
            uint64_t best = UINT64_MAX;
            for (int run = 0; run < kRuns; ++run) {
                SerialiseExecution();
                const uint64_t begin = ReadTimeStampCounter();
                const uint64_t count = CountWith(c, text, pattern);
                SerialiseExecution();
                const uint64_t cycles = ReadTimeStampCounter() - begin;
                if (count != expected) {
                    std::printf("    %-18s WRONG: %llu occurrences\n", c.name,
                                static_cast<unsigned long long>(count));
                    return 1;
                }
                best = cycles < best ? cycles : best;
            }
            const uint64_t empty = EmptyInterval();
            best = best > empty ? best - empty : 0;
            per_byte[i] = static_cast<double>(best) / static_cast<double>(bytes);
        }
        for (size_t i = 0; i < std::size(contenders); ++i) {
            if (per_byte[i] == 0) {
                std::printf("    %-18s skipped: not run by this processor\n", contenders[i].name);
                continue;
            }
            std::printf("    %-18s %7.4f cycles/byte  %5.2f x InstrQV  %5.2f x memmem\n",
                        contenders[i].name, per_byte[i], per_byte[i] / per_byte[0],
                        per_byte[i] / per_byte[1]);
        }
    }
    return 0;
}
