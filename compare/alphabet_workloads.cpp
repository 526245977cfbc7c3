// Texts where a table of the bytes that are rare in most texts is wrong: a run of the byte 'z'
// (rare in prose) ending in the needle's 'q'; random text over {q, z}; random DNA; random bytes.
// The random texts are eight windows, each ending in the needle, searched in turn: a needle of 32
// letters over two or four is all but absent from the rest of a window (about 2^-32 and 4^-32 a
// place), so its first match is the window's end; the DNA is also counted for a needle of six
// letters, met every few KiB.

#include <string>
#include <string_view>

#include "head_to_head.h"
#include "text_windows.h"
#include "varied_texts.h"

namespace {

constexpr std::size_t kRunBytes = std::size_t{1} << 20;
constexpr std::size_t kWindowBytes = 128 * 1024;
constexpr std::size_t kLongNeedle = 32;
constexpr std::size_t kCountedNeedle = 6;

// Every byte but the NUL and its replacement in the texts that hold one (real_workloads.h).
std::string Bytes() {
    std::string bytes;
    for (int b = 2; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

// Eight windows of random letters over the alphabet, each ending in the needle where it is given.
std::string WindowsEndingIn(std::string_view alphabet, uint64_t seed, std::string_view needle) {
    std::string text;
    for (std::size_t w = 0; w < kWindowsPerCut; ++w) {
        std::string window = RandomOver(alphabet, kWindowBytes, seed + w);
        window.replace(window.size() - needle.size(), needle.size(), needle);
        text += window;
    }
    return text;
}

void AddRun(std::vector<Workload> &all, std::size_t needleBytes) {
    std::string needle(needleBytes - 1, 'z');
    needle.push_back('q');
    const std::string shown =
        needleBytes <= 8 ? needle : std::to_string(needleBytes - 1) + "-z-then-q";
    all.push_back(Synthetic(
        "alphabet/z-run-then-q/" + shown, "alphabet/z-run-then-q",
        [] { return std::string(kRunBytes - 1, 'z') + "q"; }, needle));
    all.back().headToHead = true;
}

void AddRandom(std::vector<Workload> &all, const std::string &name, std::string alphabet,
               uint64_t seed) {
    const std::string needle = RandomOver(alphabet, kLongNeedle, seed + 100);
    all.push_back(Windowed(
        "alphabet/" + name + "/m=" + std::to_string(kLongNeedle), kWindowBytes,
        [alphabet, seed, needle] { return WindowsEndingIn(alphabet, seed, needle); }, needle));
    all.back().headToHead = true;
}

}  // namespace

void AddHardAlphabets(std::vector<Workload> &all) {
    AddRun(all, 5);
    AddRun(all, 32);
    AddRandom(all, "qz-random", "qz", 11);
    AddRandom(all, "dna-random", "ACGT", 21);
    AddRandom(all, "random-bytes", Bytes(), 31);
    const std::string counted = RandomOver("ACGT", kCountedNeedle, 29);
    all.push_back(Windowed(
        "alphabet/dna-random/count-m=" + std::to_string(kCountedNeedle), kWindowBytes,
        [] { return WindowsEndingIn("ACGT", 21, {}); }, counted, Mode::CountOverlapping));
    all.back().headToHead = true;
}
