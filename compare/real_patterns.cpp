#include "real_patterns.h"

#include <cstdint>
#include <vector>

// Counts and offsets as measured in the Debian 12 texts: "the" 24187 times in English prose,
// "befriend" twice from 60% on, the phrases once each after 70% of their text.
const std::array<TextPatterns, 7> kRealPatterns{{
    {"english-prose",
     {"the", "befriend", "Shakespeare", "So many men, so many opinions; every one his own way.",
      "Never ever has a fortune cookie slip said this very sentence.", "",
      // The attribution line of a quotation: newline, two tabs, two dashes.
      "\n\t\t-- "}},
    {"german-prose",
     {"und", "Nachrede", "Schopenhauer",
      "Ein Blitz sollte sich schämen, im Blitzableiter zu enden.",
      "Dieser Satz steht in keiner der deutschen Spruchsammlungen.", "", "Größe"}},
    {"russian-prose",
     {"не", "Одоевский", "Пушкин", "отдаем, но не знаем, что получим.",
      "Этой фразы нет ни в одном из русских файлов", "", "любовь"}},
    {"chinese-prose",
     {"的", "春眠不觉晓", "李白", "司马牛忧曰：“人皆有兄弟，我独亡。”",
      "这句话不在任何一个中文文件里", "", "床前明月光"}},
    {"english-dictionary",
     {"the", "zymotic", "Shakespeare", "principle or organism acting on the system like a ferment.",
      "a pattern that no entry of the dictionary holds in its text", "",
      // A headword's pronunciation in the dictionary's own markup.
      "\\Zy*mot\"ic\\"}},
    {"c-source",
     {"int", "memmem", "Linus Torvalds", "extern int pthread_mutex_lock (pthread_mutex_t *__mutex)",
      "No header of this system holds this line of C source code", "", "#include <"}},
    {"binary",
     {"the", "curl_easy_strerror", "Kitware", "Specify toolchain file [CMAKE_TOOLCHAIN_FILE].",
      "Nothing in the cmake program holds this sentence of plain text", "",
      // push r15; push r14: the start of many x86-64 functions.
      "AWAV"}},
}};

std::string CommonestPairPattern(std::string_view text, char avoid, std::size_t length) {
    auto usable = [avoid](char c) { return c != '\0' && c != avoid; };
    std::vector<uint32_t> counts(1 << 16, 0);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (usable(text[i]) && usable(text[i + 1])) {
            ++counts[static_cast<uint8_t>(text[i]) << 8 | static_cast<uint8_t>(text[i + 1])];
        }
    }
    std::size_t commonest = 0;
    for (std::size_t pair = 1; pair < counts.size(); ++pair) {
        if (counts[pair] > counts[commonest]) {
            commonest = pair;
        }
    }
    const char first = static_cast<char>(commonest >> 8);
    const char second = static_cast<char>(commonest & 0xFF);
    // The last occurrence followed by enough usable bytes.
    for (std::size_t at = text.size() >= length ? text.size() - length + 1 : 0; at-- > 0;) {
        if (text[at] != first || text[at + 1] != second) {
            continue;
        }
        const std::string_view candidate = text.substr(at, length);
        bool clean = true;
        for (char c : candidate) {
            clean = clean && usable(c);
        }
        if (clean) {
            return std::string(candidate);
        }
    }
    return std::string{first, second};
}
