#ifndef ROUTINES_REAL_TEXTS_H
#define ROUTINES_REAL_TEXTS_H

// The real haystacks of the comparison: texts assembled from packages of the distribution by
// compare/make_texts.sh (none is committed), one file NAME.txt each in one directory, which the
// comparison benchmark and searchcheck read. A text that is not there is reported as missing.

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

struct RealText {
    std::string_view name;  // its file is NAME.txt
    std::string_view what;  // what it is, for reports
};

inline constexpr std::array<RealText, 7> kRealTexts{{
    {"english-prose", "English prose: the quotation files of the fortune packages, concatenated"},
    {"german-prose", "German prose, UTF-8: the German fortune files"},
    {"russian-prose", "Russian prose, UTF-8: the Russian fortune files"},
    {"chinese-prose", "Chinese prose, UTF-8: the Chinese fortune files"},
    {"english-dictionary", "a large English dictionary text, unpacked from its compressed form"},
    {"c-source", "C source: the system's headers, concatenated"},
    {"binary", "a binary: an executable of the system, as it is"},
}};

// The directory of the text files: $SEARCHBED_TEXTS, else $XDG_CACHE_HOME/searchbed/texts, else
// $HOME/.cache/searchbed/texts.
inline std::string RealTextsDirectory() {
    if (const char *set = std::getenv("SEARCHBED_TEXTS"); set != nullptr && *set != '\0') {
        return set;
    }
    if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0') {
        return std::string(cache) + "/searchbed/texts";
    }
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.cache/searchbed/texts";
}

inline std::string RealTextPath(const RealText &text) {
    return RealTextsDirectory() + "/" + std::string(text.name) + ".txt";
}

#endif
