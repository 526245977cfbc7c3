#ifndef FUZZ_CASE_LAYOUT_H
#define FUZZ_CASE_LAYOUT_H

// A fuzz case's texts laid out for one routine as its row of the table says: each text in a heap
// allocation of exactly the bytes the routine may read around it, so that AddressSanitizer
// reports a read one byte past the last of them, and one byte before the first.
//
//   text ended by a NUL:    text, NUL, readsPastSource (source) or PatternReadableAfter (pattern)
//                           bytes: the field's bytes after its first NUL, then the fill byte
//   text ended by length:   text, then the readable bytes after it, all fill
//   source ended by the pattern's copy: text, NUL, then the pattern as above, in the source's
//                           allocation; the pattern argument is that copy
//
// Each allocation starts on a 16-byte boundary; a text starting past it (the case's alignment)
// has the bytes in front of it marked unreadable, which the sanitizer can do for whole 8-byte
// granules: a read before such a text is caught from the granule below the text's own on.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_case.h"
#include "routine_table.h"

namespace fuzz_case {

// Bytes in an allocation of exactly their size plus the unreadable run in front of them.
class ExactAllocation {
  public:
    ExactAllocation(std::string_view bytes, std::size_t unreadable_in_front);
    ~ExactAllocation();
    ExactAllocation(const ExactAllocation &) = delete;
    ExactAllocation &operator=(const ExactAllocation &) = delete;
    const char *data() const { return storage_ + front_; }
    std::size_t size() const { return size_; }

  private:
    char *storage_;
    std::size_t front_;
    std::size_t size_;
};

// One text as laid: where it starts, its length, and the readable bytes after it.
struct LaidText {
    const char *text = nullptr;
    std::size_t length = 0;
    std::string_view after;  // from the byte after the text to the last readable one
    std::size_t alignment = 0;
};

class LaidCase {
  public:
    LaidCase(const routines::Routine &row, const FuzzCase &fuzz_case);
    const routines::Search &search() const { return search_; }
    const LaidText &source() const { return source_; }
    const LaidText &pattern() const { return pattern_; }
    bool patternIsCopy() const { return pattern_is_copy_; }

  private:
    std::unique_ptr<ExactAllocation> source_memory_;
    std::unique_ptr<ExactAllocation> pattern_memory_;
    LaidText source_;
    LaidText pattern_;
    bool pattern_is_copy_ = false;
    routines::Search search_{};
};

// The text a field holds for a text of that end: up to the first NUL, or all of it.
std::string_view TextOfField(std::string_view field, routines::TextEnd end);

}  // namespace fuzz_case

#endif
