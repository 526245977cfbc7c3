#include "workloads.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include "TestCorpus.h"
#include "head_to_head.h"
#include "laid_texts.h"
#include "mainstr_cases.h"
#include "real_workloads.h"
#include "text_windows.h"
#include "varied_texts.h"

namespace {

using std::string_view;

// searchbed's timings: Mainstr of the test corpus, in place, with each pattern and its eight-byte
// form, as testbed/mainstr_cases.h lists them. The patterns lie after Mainstr in the corpus, as
// the routines ending on them need; the bytes readable around them are the corpus's.
LaidSearch CorpusSearch(CorpusLabel text, CorpusLabel pattern) {
    static std::map<std::pair<CorpusLabel, CorpusLabel>, Haystack> laid;
    const auto key = std::make_pair(text, pattern);
    auto found = laid.find(key);
    if (found == laid.end()) {
        const CorpusEntry &t = kCorpusTexts[static_cast<std::size_t>(text)];
        const CorpusEntry &p = kCorpusTexts[static_cast<std::size_t>(pattern)];
        const routines::Search search{CorpusText(text), t.content.size(), CorpusText(pattern),
                                      p.content.size()};
        const Haystack::Readable readable{t.offset, kCorpusTrailingBytes, kCorpusTrailingBytes};
        found = laid.emplace(key, Haystack(search, readable)).first;
    }
    return {found->second.Laid(), &found->second};
}

// The scaling series: haystacks made of Mainstr's 171-byte unit, with the prefixes of one
// English phrase as patterns. The unit holds no "wi", so no prefix occurs in it, also across the
// joins of two units: a "none" text holds no match, an "end" text exactly one, in its last bytes.
constexpr string_view kPhrase = "wings and fly like elephants in the sky... of cabbages and kings";
static_assert(kPhrase.size() == 64);
constexpr std::array<std::size_t, 5> kPatternLengths{2, 5, 8, 16, 64};
constexpr std::size_t kSmallestText = 256;
constexpr std::size_t kLargestText = std::size_t{16} << 20;
constexpr std::size_t kTextStep = 16;

std::string UnitText(std::size_t length) {
    const string_view unit = corpus_detail::kMainUnit;
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        text.append(unit.substr(0, length - text.size()));
    }
    return text;
}

std::string WithMatchAtEnd(std::string text, string_view pattern) {
    text.replace(text.size() - pattern.size(), pattern.size(), pattern);
    return text;
}

std::string Repeated(string_view piece, std::size_t copies) {
    std::string text;
    text.reserve(piece.size() * copies);
    for (std::size_t i = 0; i < copies; ++i) {
        text.append(piece);
    }
    return text;
}

// Bytes 0x80, 0x81, ..., 0xFF, 0x80, ... for the given length.
std::string HighBytes(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(0x80 + i % 0x80);
    }
    return text;
}

// Eight descending high bytes: the ascending run of the text never holds two of them in a row.
constexpr string_view kHighPattern = "\xC7\xC6\xC5\xC4\xC3\xC2\xC1\xC0";
// The same starting with 0xFF, whose pair InstrQV must not take for a NUL.
constexpr string_view kHighPatternFF = "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8";

constexpr std::size_t kHardTextLength = 64 * 1024;

}  // namespace

Workload Synthetic(std::string name, std::string key, std::function<std::string()> text,
                   std::string pattern, Mode mode) {
    return {
        std::move(name), mode,
        [key = std::move(key), text = std::move(text), pattern = std::move(pattern)](std::size_t) {
            Haystack &memory = LaidText(key, text);
            const LaidSearch laid{memory.With(pattern), &memory};
            return LaidWorkload{laid, laid, laid};
        }};
}

Workload Windowed(std::string name, std::size_t window, std::function<std::string()> text,
                  std::string pattern, Mode mode) {
    auto whole = std::make_shared<std::string>();
    auto starts = std::make_shared<std::vector<std::size_t>>();
    auto lay = [name, text = std::move(text), pattern = std::move(pattern), whole, starts,
                window](std::size_t w) {
        if (whole->empty()) {
            *whole = text();
            *starts = WindowStarts(whole->size(), window, kWindowsPerCut);
            if (starts->size() != kWindowsPerCut || !WindowsDiffer(*whole, *starts, window)) {
                std::fprintf(stderr, "%s: its windows do not all differ\n", name.c_str());
                std::abort();
            }
        }
        Haystack &memory = LaidText(name + "/window-" + std::to_string(w),
                                    [&] { return whole->substr((*starts)[w], window); });
        const LaidSearch laid{memory.With(pattern), &memory};
        return LaidWorkload{laid, laid, laid};
    };
    return {std::move(name), mode, std::move(lay), kWindowsPerCut};
}

namespace {

void AddSearchbedCases(std::vector<Workload> &all) {
    for (const MainstrCase &c : kMainstrCases) {
        const auto &entry = kCorpusTexts[static_cast<std::size_t>(c.pattern)];
        all.push_back({"searchbed/" + std::string(entry.name), Mode::First, [c](std::size_t) {
                           const LaidSearch search = CorpusSearch(CorpusLabel::Mainstr, c.pattern);
                           return LaidWorkload{search, search,
                                               CorpusSearch(CorpusLabel::Mainstr, c.eightByteForm)};
                       }});
    }
}

void AddScalingSeries(std::vector<Workload> &all) {
    for (std::size_t m : kPatternLengths) {
        const std::string pattern(kPhrase.substr(0, m));
        for (bool atEnd : {true, false}) {
            for (std::size_t n = kSmallestText; n <= kLargestText; n *= kTextStep) {
                const std::string size = "n=" + std::to_string(n);
                std::string name =
                    "scaling/m=" + std::to_string(m) + (atEnd ? "/end/" : "/none/") + size;
                // A text without the match serves every pattern length.
                std::string key = atEnd ? name : "scaling/none/" + size;
                all.push_back(Synthetic(
                    std::move(name), std::move(key),
                    [n, atEnd, pattern] {
                        return atEnd ? WithMatchAtEnd(UnitText(n), pattern) : UnitText(n);
                    },
                    pattern));
            }
        }
    }
}

void AddHardCases(std::vector<Workload> &all) {
    const std::size_t hard = kHardTextLength;
    auto add = [&all](std::string name, std::function<std::string()> text, string_view pattern) {
        std::string key = name;
        all.push_back(
            Synthetic(std::move(name), std::move(key), std::move(text), std::string(pattern)));
    };
    add(
        "hard/pair-everywhere-late-fail", [hard] { return Repeated("X6", hard / 2); },
        "X6X6X6X6X6X7");
    add(
        "hard/first-byte-everywhere", [hard] { return std::string(hard, 'e'); }, "e wings ");
    // The candidate-heavy cases again with their candidates at varying places, in windows taken
    // in turn: the two above are one byte pattern repeated, the same bytes in any window.
    const std::size_t varied = hard * kWindowsPerCut;
    all.push_back(Windowed(
        "hard/pair-shifting-parity-late-fail", hard,
        [varied] { return PairsWithShiftingParity(varied, 1); }, "X6X6X6X6X6X7"));
    all.push_back(Windowed(
        "hard/first-byte-scattered-pairs", hard,
        [varied] { return FirstByteWithScatteredPairs(varied, 2); }, "e wings "));
    add(
        "hard/high-bytes", [hard] { return WithMatchAtEnd(HighBytes(hard), kHighPattern); },
        kHighPattern);
    add(
        "hard/high-bytes-ff-pair",
        [hard] { return WithMatchAtEnd(HighBytes(hard), kHighPatternFF); }, kHighPatternFF);
    add(
        "hard/match-at-first-byte",
        [] { return std::string(corpus_detail::View(corpus_detail::kMainstr)); }, "The time");
    add(
        "hard/text-under-16-bytes", [] { return std::string("the walrus said"); }, "rus said");
}

std::vector<Workload> BuildWorkloads() {
    std::vector<Workload> all;
    AddSearchbedCases(all);
    AddRealWorkloads(all);
    AddScalingSeries(all);
    AddHardCases(all);
    AddLineWorkloads(all);
    AddNeedleLengthWorkloads(all);
    AddOverlapCounts(all);
    AddHardAlphabets(all);
    return all;
}

}  // namespace

const std::vector<Workload> &Workloads() {
    static const std::vector<Workload> all = BuildWorkloads();
    return all;
}
