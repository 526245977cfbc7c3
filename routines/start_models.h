#ifndef ROUTINES_START_MODELS_H
#define ROUTINES_START_MODELS_H

// Plain models of the routines whose calls take more than the two texts: a start position, a case
// mode, LastMatchPosition. Each is the routine's contract (searchlib.h) written on top of the
// plain model ModelFind, to be obviously right rather than fast. The unit tests and the fuzzers
// both check the routines against these.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model.h"
#include "search.h"

namespace routines {

// InstrRef: the search from a 1-based start, or from one byte after the first byte of the last
// match of a pattern of two bytes or more for a start of 0 or below, in the three case modes.
// Keeps its own LastMatchPosition, which must follow the routine's: start both from a two-byte
// match at position 1 (the value it starts with).
class InstrRefModel {
  public:
    uint32_t Find(std::string_view source, std::string_view pattern, int32_t start, int32_t mode) {
        const std::size_t begin =
            start >= 1 ? static_cast<std::size_t>(start) - 1 : last_match_position_;
        if (begin > source.size() || pattern.empty()) {
            return 0;
        }
        for (std::size_t at = begin; at + pattern.size() <= source.size(); ++at) {
            bool equal = true;
            for (std::size_t k = 0; k < pattern.size() && equal; ++k) {
                const bool folded = pattern.size() > 1 && (mode == 1 || (mode != 0 && k == 0));
                const int fold = folded ? 0x20 : 0;
                equal = (source[at + k] | fold) == (pattern[k] | fold);
            }
            if (equal) {
                const auto position = static_cast<uint32_t>(at) + 1;
                if (pattern.size() > 1) {
                    last_match_position_ = position;
                }
                return position;
            }
        }
        return 0;
    }

  private:
    uint32_t last_match_position_ = 1;
};

// The first occurrence of the pattern in the source from 0-based offset `from` on, as an offset
// from the source's first byte; kNoMatch when there is none or `from` lies past the source.
inline int64_t ModelFindFrom(std::string_view source, std::string_view pattern, std::size_t from) {
    if (from > source.size()) {
        return kNoMatch;
    }
    const int64_t found =
        ModelFind({source.data() + from, source.size() - from, pattern.data(), pattern.size()});
    return found == kNoMatch ? kNoMatch : found + static_cast<int64_t>(from);
}

// InString: its checks in their order (start below 1, a pattern not shorter than the source, a
// start past the last place the pattern can begin), then the 1-based position of the first
// occurrence at or after start, 0 for none and for an empty pattern.
inline int32_t InStringModel(int32_t start, std::string_view source, std::string_view pattern) {
    const auto source_length = static_cast<int32_t>(source.size());
    const auto pattern_length = static_cast<int32_t>(pattern.size());
    if (start < 1) {
        return -2;
    }
    if (pattern_length >= source_length) {
        return -1;
    }
    if (start > source_length - pattern_length + 1) {
        return -2;
    }
    if (pattern.empty()) {
        return 0;
    }
    const int64_t found = ModelFindFrom(source, pattern, static_cast<std::size_t>(start) - 1);
    return found == kNoMatch ? 0 : static_cast<int32_t>(found) + 1;
}

// BM: -2 for a pattern below 2 bytes, -1 for a negative start, else the 0-based offset of the
// first occurrence at or after offset start, -1 for none.
inline int32_t BMModel(int32_t start, std::string_view source, std::string_view pattern) {
    if (pattern.size() < 2) {
        return -2;
    }
    if (start < 0) {
        return -1;
    }
    const int64_t found = ModelFindFrom(source, pattern, static_cast<std::size_t>(start));
    return found == kNoMatch ? -1 : static_cast<int32_t>(found);
}

}  // namespace routines

#endif
