#include "haystack.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kLineAlignment = 64;

}  // namespace

Haystack::Haystack(std::string_view text, std::string_view pattern, std::size_t slack) {
    const std::size_t used = kTextOffset + text.size() + 1 + pattern.size() + 1 + slack;
    storage_ = std::make_unique<char[]>(used + kLineAlignment);  // zero-filled
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.get());
    char *at = storage_.get() + (kLineAlignment - base % kLineAlignment) % kLineAlignment;
    char *textStart = at + kTextOffset;
    std::memcpy(textStart, text.data(), text.size());
    char *patternStart = textStart + text.size() + 1;
    std::memcpy(patternStart, pattern.data(), pattern.size());
    search_ = {textStart, text.size(), patternStart, pattern.size()};
    eightByteForm_ = search_;
}

Haystack::Haystack(const SearchArgs &search, const SearchArgs &eightByteForm)
    : search_(search), eightByteForm_(eightByteForm) {}
