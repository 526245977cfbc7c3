#ifndef COMPARE_REAL_PATTERNS_H
#define COMPARE_REAL_PATTERNS_H

// The patterns searched for in the real haystacks (real_texts.h): per text one of each role
// below, chosen from that text (the counts and places in the comments are those of the texts that
// compare/make_texts.sh assembles on Debian 12; the model checks every answer, whatever the text
// holds). The pattern of the commonest-pair role is not written here: it is computed from the
// text.

#include <array>
#include <string>
#include <string_view>

struct PatternRole {
    std::string_view id;   // its part of the benchmark's name
    std::string_view why;  // why the role is there
};

inline constexpr std::array<PatternRole, 7> kPatternRoles{{
    {"common-word",
     "a short word met every few hundred bytes: the cost of a call that ends soon, and of "
     "counting many matches"},
    {"rare-word", "a word met once or twice, late: the scan over most of the text"},
    {"name", "a proper name: a capital first letter, rarer than a lower-case pair"},
    {"phrase", "a long phrase that occurs once: the scan, then a long compare"},
    {"absent-phrase",
     "a long phrase that does not occur: the whole text, with the false candidates of its "
     "first pair"},
    {"commonest-pair",
     "the text's commonest byte pair (no NUL) and the 10 bytes after its last occurrence: a "
     "candidate at every place a pair scan can stop"},
    {"own-script",
     "in the text's own script or notation: multi-byte letters for the non-Latin texts, the "
     "text's own markup or machine code for the others"},
}};

inline constexpr std::size_t kCommonestPairRole = 5;

// The patterns of one text, in the order of kPatternRoles (the commonest pair's left empty).
struct TextPatterns {
    std::string_view text;  // a name of kRealTexts
    std::array<std::string_view, kPatternRoles.size()> patterns;
};

extern const std::array<TextPatterns, 7> kRealPatterns;

// The pattern of the commonest-pair role: the commonest pair of bytes of the text that holds
// neither a NUL nor `avoid`, and the bytes after its last occurrence that make `length` bytes
// without either (a text with such NUL bytes is searched with them replaced by `avoid`).
std::string CommonestPairPattern(std::string_view text, char avoid, std::size_t length);

#endif
