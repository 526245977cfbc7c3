#include "real_workloads.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "laid_texts.h"
#include "real_patterns.h"
#include "real_texts.h"
#include "text_windows.h"

namespace {

constexpr std::size_t kCommonestPairPatternLength = 12;

// A size a text is searched at: windows of that many bytes taken in turn (text_windows.h), the
// whole text, or its first 64 KiB every call, the figure a branch predictor can learn, kept apart.
struct Cut {
    std::string_view label;
    std::size_t bytes;  // 0: the whole text
    std::size_t windows;
};
constexpr std::array<Cut, 4> kCuts{{{"64KiB", 64 * 1024, kWindowsPerCut},
                                    {"1MiB", 1024 * 1024, kWindowsPerCut},
                                    {"full", 0, 1},
                                    {"64KiB-repeated", 64 * 1024, 1}}};

std::vector<std::string> missing;

const std::string &WholeText(const RealText &text) {
    static std::map<std::string_view, std::string> read;
    auto found = read.find(text.name);
    if (found == read.end()) {
        std::ifstream in(RealTextPath(text), std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", RealTextPath(text).c_str());
            std::exit(2);
        }
        found = read.emplace(text.name, std::move(contents)).first;
    }
    return found->second;
}

// The window's bytes of the cut: windows spread evenly over the whole text.
std::string_view CutText(const RealText &text, const Cut &cut, std::size_t window) {
    const std::string_view whole = WholeText(text);
    if (cut.bytes == 0) {
        return whole;
    }
    const std::vector<std::size_t> starts = WindowStarts(whole.size(), cut.bytes, cut.windows);
    return whole.substr(starts.at(window), cut.bytes);
}

const TextPatterns &PatternsOf(const RealText &text) {
    for (const TextPatterns &row : kRealPatterns) {
        if (row.text == text.name) {
            return row;
        }
    }
    std::fprintf(stderr, "real_patterns.cpp has no patterns for %.*s\n",
                 static_cast<int>(text.name.size()), text.name.data());
    std::abort();
}

// The pattern of the role for the text; the commonest pair's is computed from the whole text.
std::string PatternFor(const RealText &text, std::size_t role) {
    if (role != kCommonestPairRole) {
        return std::string(PatternsOf(text).patterns[role]);
    }
    static std::map<std::string_view, std::string> computed;
    auto found = computed.find(text.name);
    if (found == computed.end()) {
        found = computed
                    .emplace(text.name, CommonestPairPattern(WholeText(text), kNulReplacement,
                                                             kCommonestPairPatternLength))
                    .first;
    }
    return found->second;
}

LaidWorkload Lay(const RealText &text, const Cut &cut, std::size_t role, std::size_t window) {
    const std::string key = std::string(text.name) + "/" + std::string(cut.label) +
                            (cut.windows > 1 ? "/window-" + std::to_string(window) : "");
    const std::string pattern = PatternFor(text, role);
    const std::string_view bytes = CutText(text, cut, window);
    Haystack &asIs = LaidText(key, [&] { return std::string(bytes); });
    const LaidSearch plain{asIs.With(pattern), &asIs};
    if (bytes.find('\0') == std::string_view::npos) {
        return {plain, plain, plain};
    }
    Haystack &nulFree = LaidText(key + "/nul-free", [&] {
        std::string replaced(bytes);
        std::replace(replaced.begin(), replaced.end(), '\0', kNulReplacement);
        return replaced;
    });
    return {plain, {nulFree.With(pattern), &nulFree}, plain};
}

// Whether the bytes are whole UTF-8 characters (a computed pattern may cut one).
bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace

void AddRealWorkloads(std::vector<Workload> &all) {
    for (const RealText &text : kRealTexts) {
        std::error_code error;
        const auto size = std::filesystem::file_size(RealTextPath(text), error);
        if (error) {
            std::fprintf(stderr, "real text %.*s missing (%s): compare/make_texts.sh makes it\n",
                         static_cast<int>(text.name.size()), text.name.data(),
                         RealTextPath(text).c_str());
            missing.emplace_back(text.name);
            continue;
        }
        for (const Cut &cut : kCuts) {
            if (cut.bytes != 0 && cut.bytes >= size) {
                continue;  // the whole text is no longer than the cut
            }
            if (cut.windows > 1) {
                const std::string_view whole = WholeText(text);
                if (!WindowsDiffer(whole, WindowStarts(whole.size(), cut.bytes, cut.windows),
                                   cut.bytes)) {
                    std::fprintf(stderr, "real text %.*s: its %.*s windows do not all differ\n",
                                 static_cast<int>(text.name.size()), text.name.data(),
                                 static_cast<int>(cut.label.size()), cut.label.data());
                    std::exit(2);
                }
            }
            for (std::size_t role = 0; role < kPatternRoles.size(); ++role) {
                for (Mode mode : {Mode::First, Mode::Count}) {
                    std::string name = "real/" + std::string(text.name) + "/" +
                                       std::string(cut.label) + "/" +
                                       std::string(kPatternRoles[role].id) +
                                       (mode == Mode::First ? "/first" : "/count");
                    all.push_back(
                        {std::move(name), mode,
                         [&text, &cut, role](std::size_t window) {
                             return Lay(text, cut, role, window);
                         },
                         WindowStarts(size, cut.bytes == 0 ? size : cut.bytes, cut.windows)
                             .size()});
                }
            }
        }
    }
}

std::vector<std::pair<std::string, std::string>> RealPatternsUsed() {
    std::vector<std::pair<std::string, std::string>> used;
    for (const RealText &text : kRealTexts) {
        if (std::find(missing.begin(), missing.end(), text.name) != missing.end()) {
            continue;
        }
        for (std::size_t role = 0; role < kPatternRoles.size(); ++role) {
            const std::string pattern = PatternFor(text, role);
            const bool utf8 = IsUtf8(pattern);
            std::string shown;
            for (char c : pattern) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 || byte == 0x7F || c == '\\' || (byte >= 0x80 && !utf8)) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                    shown += escaped;
                } else {
                    shown += c;
                }
            }
            used.emplace_back(std::string(text.name) + "/" + std::string(kPatternRoles[role].id),
                              shown);
        }
    }
    return used;
}

const std::string *RealTextBytes(std::string_view name) {
    for (const RealText &text : kRealTexts) {
        std::error_code error;
        if (text.name == name && std::filesystem::exists(RealTextPath(text), error)) {
            return &WholeText(text);
        }
    }
    return nullptr;
}

const std::vector<std::string> &MissingRealTexts() {
    return missing;
}
