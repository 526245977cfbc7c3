// Needles of 1 to 4096 bytes cut from a whole real text, each searched for its first match, late
// in the text, and a periodic needle absent from a run of its own period; and the counts of every
// overlapping match of a text's commonest byte and pair.
//
// Every contestant is given the text with its NUL bytes replaced (kNulReplacement; the binary's
// only change), so that a needle of any length can be cut from it and every search, whether it
// ends on a NUL or on a length, sees the same bytes.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "head_to_head.h"
#include "laid_texts.h"
#include "real_patterns.h"
#include "real_workloads.h"

namespace {

constexpr std::array<std::string_view, 3> kNeedleTexts{"english-prose", "c-source", "binary"};
// Powers of two to the longest the short-needle paths take, one past it, and two long ones.
constexpr std::array<std::size_t, 12> kNeedleLengths{1,  2,   4,   8,   16,   32,
                                                     64, 128, 256, 257, 1000, 4096};
// The periodic needle: kPeriodicNeedle - 1 'a' then 'b', absent from kCountedBytes of 'a', where
// every start holds the needle but for its last byte (a shift by the needle's period finds
// nothing to skip).
constexpr std::size_t kPeriodicNeedle = 300;
// How many places of the text's last quarter a needle is cut at, to find the latest first match.
constexpr std::size_t kNeedleCandidates = 64;
// The counts search the first MiB of the text.
constexpr std::size_t kCountedBytes = std::size_t{1} << 20;

// The texts these workloads are made of, kept for the run (their memories are laid from them
// when first searched).
const std::string &Kept(const std::string &key, const std::function<std::string()> &make) {
    static std::map<std::string, std::string> kept;
    auto found = kept.find(key);
    if (found == kept.end()) {
        found = kept.emplace(key, make()).first;
    }
    return found->second;
}

const std::string &NulFree(std::string_view name, const std::string &bytes) {
    return Kept("nul-free/" + std::string(name), [&] {
        std::string replaced = bytes;
        std::replace(replaced.begin(), replaced.end(), '\0', kNulReplacement);
        return replaced;
    });
}

// The needle of m bytes whose first match is the latest of kNeedleCandidates needles cut at
// places spread evenly over the text's last quarter (the first of equals): for the long needles
// the place it is cut at, for the short ones wherever the text first holds them.
std::string LateNeedle(std::string_view text, std::size_t m) {
    if (text.size() < m) {
        return {};
    }
    const std::size_t last = text.size() - m;
    const std::size_t from = std::min(last, text.size() / 4 * 3);
    std::size_t best = 0;
    std::size_t bestFirst = 0;
    for (std::size_t k = 0; k < kNeedleCandidates; ++k) {
        const std::size_t at = from + (last - from) * k / (kNeedleCandidates - 1);
        const std::size_t first = text.find(text.substr(at, m));
        if (k == 0 || first > bestFirst) {
            best = at;
            bestFirst = first;
        }
    }
    return std::string(text.substr(best, m));
}

// A workload of one laid text under the key, searched for the pattern.
Workload OnLaid(std::string name, std::string key, const std::string &text, std::string pattern,
                Mode mode) {
    auto lay = [key = std::move(key), &text, pattern = std::move(pattern)](std::size_t) {
        Haystack &memory = LaidText(key, [&] { return text; });
        const LaidSearch laid{memory.With(pattern), &memory};
        return LaidWorkload{laid, laid, laid};
    };
    return {std::move(name), mode, std::move(lay), 1, true};
}

// The commonest byte of the text that is neither a NUL nor its replacement.
std::string CommonestByte(std::string_view text) {
    std::array<std::size_t, 256> counts{};
    for (char c : text) {
        ++counts[static_cast<unsigned char>(c)];
    }
    counts[0] = 0;
    counts[static_cast<unsigned char>(kNulReplacement)] = 0;
    const auto commonest = std::max_element(counts.begin(), counts.end()) - counts.begin();
    return std::string(1, static_cast<char>(commonest));
}

}  // namespace

void AddNeedleLengthWorkloads(std::vector<Workload> &all) {
    for (std::string_view text : kNeedleTexts) {
        const std::string *bytes = RealTextBytes(text);
        if (bytes == nullptr) {
            continue;
        }
        const std::string &whole = NulFree(text, *bytes);
        for (std::size_t m : kNeedleLengths) {
            std::string needle = LateNeedle(whole, m);
            if (needle.size() != m) {
                continue;
            }
            all.push_back(OnLaid("needles/" + std::string(text) + "/m=" + std::to_string(m),
                                 "needles/" + std::string(text), whole, std::move(needle),
                                 Mode::First));
        }
    }
    all.push_back(Synthetic(
        "needles/a-run/" + std::to_string(kPeriodicNeedle - 1) + "-a-then-b", "counts/a",
        [] { return std::string(kCountedBytes, 'a'); },
        std::string(kPeriodicNeedle - 1, 'a') + "b"));
    all.back().headToHead = true;
}

void AddOverlapCounts(std::vector<Workload> &all) {
    all.push_back(Synthetic(
        "counts/aa-in-1MiB-of-a", "counts/a", [] { return std::string(kCountedBytes, 'a'); }, "aa",
        Mode::CountOverlapping));
    all.back().headToHead = true;
    for (std::string_view text : kNeedleTexts) {
        const std::string *bytes = RealTextBytes(text);
        if (bytes == nullptr) {
            continue;
        }
        const std::string key = "counts/" + std::string(text);
        const std::string &cut =
            Kept(key, [&] { return NulFree(text, *bytes).substr(0, kCountedBytes); });
        all.push_back(
            OnLaid(key + "/commonest-byte", key, cut, CommonestByte(cut), Mode::CountOverlapping));
        all.push_back(OnLaid(key + "/commonest-pair", key, cut,
                             CommonestPairPattern(cut, kNulReplacement, 2),
                             Mode::CountOverlapping));
    }
}
