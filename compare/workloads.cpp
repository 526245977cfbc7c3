#include "workloads.h"

#include <array>
#include <string_view>

#include "TestCorpus.h"

namespace {

using std::string_view;

// searchbed's timings: Mainstr of the test corpus, in place, with each pattern and its eight-byte
// form. The patterns lie after Mainstr in the corpus, as the routines ending on them need, and
// the corpus keeps more than 16 bytes after every NUL.
struct SearchbedCase {
    CorpusLabel pattern;
    CorpusLabel eightByteForm;
};
constexpr std::array<SearchbedCase, 3> kSearchbedCases{{
    {CorpusLabel::TestSubE, CorpusLabel::TestSubEx},
    {CorpusLabel::TestSubD, CorpusLabel::TestSubDx},
    {CorpusLabel::TestSubX, CorpusLabel::TestSubXx},
}};

SearchArgs CorpusSearch(CorpusLabel text, CorpusLabel pattern) {
    auto length = [](CorpusLabel label) {
        return kCorpusTexts[static_cast<std::size_t>(label)].content.size();
    };
    return {CorpusText(text), length(text), CorpusText(pattern), length(pattern)};
}

// The scaling series: haystacks made of Mainstr's 171-byte unit, with the prefixes of one
// English phrase as patterns. The unit holds no "wi", so no prefix occurs in it, also across the
// joins of two units: a "none" text holds no match, an "end" text exactly one, in its last bytes.
constexpr string_view kPhrase = "wings and fly like elephants in the sky... of cabbages and kings";
static_assert(kPhrase.size() == 64);
constexpr std::array<std::size_t, 5> kPatternLengths{2, 5, 8, 16, 64};
constexpr std::size_t kSmallestText = 256;
constexpr std::size_t kLargestText = std::size_t{16} << 20;
constexpr std::size_t kTextStep = 4;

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

constexpr std::size_t kHardTextLength = 64 * 1024;

// Eight descending high bytes: the ascending run of the text never holds two of them in a row.
constexpr string_view kHighPattern = "\xC7\xC6\xC5\xC4\xC3\xC2\xC1\xC0";
// The same starting with 0xFF, whose pair InstrQV must not take for a NUL.
constexpr string_view kHighPatternFF = "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8";

Workload Laid(std::string name, std::function<std::string()> text, std::string pattern) {
    return {std::move(name), [text = std::move(text), pattern = std::move(pattern)](
                                 std::size_t slack) { return Haystack(text(), pattern, slack); }};
}

std::vector<Workload> BuildWorkloads() {
    std::vector<Workload> all;
    for (const SearchbedCase &c : kSearchbedCases) {
        const auto &entry = kCorpusTexts[static_cast<std::size_t>(c.pattern)];
        all.push_back({"searchbed/" + std::string(entry.name), [c](std::size_t) {
                           return Haystack(CorpusSearch(CorpusLabel::Mainstr, c.pattern),
                                           CorpusSearch(CorpusLabel::Mainstr, c.eightByteForm));
                       }});
    }
    for (std::size_t m : kPatternLengths) {
        const std::string pattern(kPhrase.substr(0, m));
        for (bool atEnd : {true, false}) {
            for (std::size_t n = kSmallestText; n <= kLargestText; n *= kTextStep) {
                std::string name = "scaling/m=" + std::to_string(m) + (atEnd ? "/end" : "/none") +
                                   "/n=" + std::to_string(n);
                all.push_back(Laid(
                    std::move(name),
                    [n, atEnd, pattern] {
                        return atEnd ? WithMatchAtEnd(UnitText(n), pattern) : UnitText(n);
                    },
                    pattern));
            }
        }
    }
    const std::size_t hard = kHardTextLength;
    all.push_back(Laid(
        "hard/pair-everywhere-late-fail", [hard] { return Repeated("X6", hard / 2); },
        "X6X6X6X6X6X7"));
    all.push_back(Laid(
        "hard/first-byte-everywhere", [hard] { return std::string(hard, 'e'); }, "e wings "));
    all.push_back(Laid(
        "hard/high-bytes", [hard] { return WithMatchAtEnd(HighBytes(hard), kHighPattern); },
        std::string(kHighPattern)));
    all.push_back(Laid(
        "hard/high-bytes-ff-pair",
        [hard] { return WithMatchAtEnd(HighBytes(hard), kHighPatternFF); },
        std::string(kHighPatternFF)));
    all.push_back(Laid(
        "hard/match-at-first-byte",
        [] { return std::string(corpus_detail::View(corpus_detail::kMainstr)); }, "The time"));
    all.push_back(Laid(
        "hard/text-under-16-bytes", [] { return std::string("the walrus said"); }, "rus said"));
    return all;
}

}  // namespace

const std::vector<Workload> &Workloads() {
    static const std::vector<Workload> all = BuildWorkloads();
    return all;
}
