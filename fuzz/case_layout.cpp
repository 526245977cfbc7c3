#include "case_layout.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "poison.h"

namespace fuzz_case {
namespace {

using routines::TextEnd;

constexpr std::align_val_t kBoundary{16};
constexpr std::size_t kBoundaryBytes = 16;

// A text's bytes in memory, then `readable_after` more: for a text ended by a NUL its NUL and
// the field's bytes after it, then the fill byte.
std::string Stored(std::string_view field, TextEnd end, std::size_t readable_after, char fill) {
    const std::string_view text = TextOfField(field, end);
    std::string bytes(text);
    if (end == TextEnd::Nul) {
        bytes.push_back('\0');
        if (text.size() < field.size()) {
            bytes.append(field.substr(text.size() + 1, readable_after));
        }
        bytes.resize(text.size() + 1 + readable_after, fill);
    } else {
        bytes.append(readable_after, fill);
    }
    return bytes;
}

// The unreadable bytes in front of an allocation's bytes that put the text, `readable_before`
// bytes into them, `alignment` bytes past a 16-byte boundary.
std::size_t FrontFor(std::size_t alignment, std::size_t readable_before) {
    return (alignment + kBoundaryBytes - readable_before % kBoundaryBytes) % kBoundaryBytes;
}

std::size_t AlignmentOf(const char *at) {
    return reinterpret_cast<uintptr_t>(at) % kBoundaryBytes;
}

}  // namespace

std::string_view TextOfField(std::string_view field, TextEnd end) {
    return end == TextEnd::Nul ? field.substr(0, field.find('\0')) : field;
}

ExactAllocation::ExactAllocation(std::string_view bytes, std::size_t unreadable_in_front)
    : storage_(static_cast<char *>(::operator new(unreadable_in_front + bytes.size(), kBoundary))),
      front_(unreadable_in_front),
      size_(bytes.size()) {
    std::memset(storage_, '~', front_);
    std::memcpy(storage_ + front_, bytes.data(), bytes.size());
    Poison(storage_, front_);
}

ExactAllocation::~ExactAllocation() {
    Unpoison(storage_, front_);
    ::operator delete(storage_, kBoundary);
}

LaidCase::LaidCase(const routines::Routine &row, const FuzzCase &fuzz_case) {
    const std::string before(row.readsBefore, fuzz_case.fill);
    const std::string_view pattern_text = TextOfField(fuzz_case.patternField, row.patternEnd);
    const std::string pattern_bytes =
        Stored(fuzz_case.patternField, row.patternEnd,
               routines::PatternReadableAfter(row, pattern_text.size()), fuzz_case.fill);
    const auto lay = [&](std::string_view bytes, std::size_t alignment) {
        return std::make_unique<ExactAllocation>(before + std::string(bytes),
                                                 FrontFor(alignment, before.size()));
    };
    const auto text_of = [&](const ExactAllocation &memory, std::size_t length) {
        const char *text = memory.data() + before.size();
        const std::size_t after = memory.size() - before.size() - length;
        return LaidText{text, length, {text + length, after}, AlignmentOf(text)};
    };

    if (row.sourceEnd == TextEnd::PatternCopy) {
        // The source is memory up to the copy: its field is all text, NUL bytes included.
        std::string bytes = fuzz_case.sourceField;
        bytes.push_back('\0');
        bytes += pattern_bytes;
        source_memory_ = lay(bytes, fuzz_case.sourceAlignment);
        source_ = text_of(*source_memory_, fuzz_case.sourceField.size());
        const char *copy = source_.text + source_.length + 1;
        pattern_ = {copy,
                    pattern_text.size(),
                    {copy + pattern_text.size(), pattern_bytes.size() - pattern_text.size()},
                    AlignmentOf(copy)};
        pattern_is_copy_ = true;
    } else {
        const std::string source_bytes =
            Stored(fuzz_case.sourceField, row.sourceEnd, row.readsPastSource, fuzz_case.fill);
        source_memory_ = lay(source_bytes, fuzz_case.sourceAlignment);
        source_ =
            text_of(*source_memory_, TextOfField(fuzz_case.sourceField, row.sourceEnd).size());
        if (routines::IsSearch(row)) {
            pattern_memory_ = lay(pattern_bytes, fuzz_case.patternAlignment);
            pattern_ = text_of(*pattern_memory_, pattern_text.size());
        } else {
            static constexpr char kNoPattern[] = "";
            pattern_ = {kNoPattern, 0, {}, 0};
        }
    }
    search_ = {source_.text, source_.length, pattern_.text, pattern_.length};
}

}  // namespace fuzz_case
