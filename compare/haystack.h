#ifndef BENCHMARKS_HAYSTACK_H
#define BENCHMARKS_HAYSTACK_H

#include <cstddef>
#include <memory>
#include <string_view>

#include "search_args.h"

// The memory of one workload, laid out so that every contestant's contract holds at once:
//
//   [text][NUL][copy of the pattern][NUL][slack zero bytes]
//
// The copy of the pattern after the text is the end mark of the routines that have no end test
// (BMRavDB, InStringR) and the pattern every contestant is given; the slack covers the bytes the
// others may read past a NUL (InstrQV: 16 past the text's, six bytes of the pattern's storage).
// The text starts 7 bytes past a 64-byte boundary, as Mainstr lies in the test corpus, so that
// InstrQV's first block is unaligned and its later ones are not.
class Haystack {
  public:
    static constexpr std::size_t kTextOffset = 7;

    // A new layout of text and pattern with slack zero bytes after the pattern's NUL.
    Haystack(std::string_view text, std::string_view pattern, std::size_t slack);

    // Texts that already lie in memory as above (the test corpus), with the eight-byte form of
    // the pattern that the routines taking lengths are given in searchbed's timings.
    Haystack(const SearchArgs &search, const SearchArgs &eightByteForm);

    const SearchArgs &Search() const { return search_; }
    // The eight-byte form where the workload has one, else the search itself.
    const SearchArgs &EightByteForm() const { return eightByteForm_; }

  private:
    std::unique_ptr<char[]> storage_;
    SearchArgs search_{};
    SearchArgs eightByteForm_{};
};

#endif
