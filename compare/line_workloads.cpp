// Each line of a real text searched in its own call, as a program that reads a file line by line
// calls a search: many short calls, where the set-up of a call (a pair chosen, a table built)
// weighs as much as the scan. The text's lines of 40 to 120 bytes, at most 150 000 of them, lie in
// one memory, each followed by a NUL in place of its newline (so the searches that end on a NUL
// stop at the line's end too); each is a window of the workload, taken in turn, one per call.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "head_to_head.h"
#include "laid_texts.h"
#include "real_patterns.h"
#include "real_workloads.h"

namespace {

constexpr std::size_t kShortestLine = 40;
constexpr std::size_t kLongestLine = 120;
constexpr std::size_t kMostLines = 150000;
constexpr std::array<std::string_view, 2> kLineTexts{"english-prose", "c-source"};
// The roles whose patterns each line is searched for: a word most lines hold or not, and one few
// lines hold.
constexpr std::array<std::string_view, 2> kLineRoles{"common-word", "rare-word"};

struct Lines {
    std::string bytes;  // every line, each followed by a NUL
    std::vector<std::size_t> starts;
    std::vector<std::size_t> lengths;
};

Lines LinesOf(std::string_view text) {
    Lines lines;
    for (std::size_t at = 0; at < text.size() && lines.starts.size() < kMostLines;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        if (line.size() >= kShortestLine && line.size() <= kLongestLine &&
            line.find('\0') == std::string_view::npos) {
            lines.starts.push_back(lines.bytes.size());
            lines.lengths.push_back(line.size());
            lines.bytes.append(line).push_back('\0');
        }
        at = end + 1;
    }
    return lines;
}

std::string_view RolePattern(std::string_view text, std::string_view role) {
    for (const TextPatterns &row : kRealPatterns) {
        if (row.text != text) {
            continue;
        }
        for (std::size_t r = 0; r < kPatternRoles.size(); ++r) {
            if (kPatternRoles[r].id == role) {
                return row.patterns[r];
            }
        }
    }
    return {};
}

}  // namespace

void AddLineWorkloads(std::vector<Workload> &all) {
    for (std::string_view text : kLineTexts) {
        const std::string *bytes = RealTextBytes(text);
        if (bytes == nullptr) {
            continue;
        }
        auto lines = std::make_shared<const Lines>(LinesOf(*bytes));
        if (lines->starts.empty()) {
            continue;
        }
        for (std::string_view role : kLineRoles) {
            std::string name = "lines/" + std::string(text) + "/" + std::string(role);
            // A memory of its own per pattern: its pattern slot keeps the pattern, so that the
            // windows' searches are laid once.
            auto laid = std::make_shared<std::optional<LaidSearch>>();
            auto lay = [lines, laid, key = name,
                        pattern = std::string(RolePattern(text, role))](std::size_t w) {
                if (!laid->has_value()) {
                    Haystack &memory = LaidText(key, [&] { return lines->bytes; });
                    *laid = LaidSearch{memory.With(pattern), &memory};
                }
                LaidSearch line = **laid;
                line.search.text += lines->starts[w];
                line.search.length = lines->lengths[w];
                return LaidWorkload{line, line, line};
            };
            all.push_back(
                {std::move(name), Mode::First, std::move(lay), lines->starts.size(), true});
        }
    }
}
