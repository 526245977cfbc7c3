#ifndef COMPARE_HAYSTACK_H
#define COMPARE_HAYSTACK_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "contestants.h"
#include "search.h"

// The memory of one text, laid out so that every contestant's contract holds at once:
//
//   [bytes before][text][NUL][pattern slot: pattern, NUL, zeros][slack zero bytes]
//
// The pattern in the slot is the one every contestant is given, and for the routines that end on
// a copy of the pattern after the text (BMRavDB, InStringR) it is that copy. How many bytes lie
// before the text and after the slot comes from the table of routines: the most any row may read
// before a text, past a source's end and past a pattern. The text starts 7 bytes past a 64-byte
// boundary, as Mainstr lies in the test corpus, so that InstrQV's first block is unaligned and
// its later ones are not.
class Haystack {
  public:
    // The bytes that may be read around a text and its pattern, counted from the text's end and
    // from the pattern's end (their NULs included).
    struct Readable {
        std::size_t beforeText;
        std::size_t afterText;
        std::size_t afterPattern;
    };

    static constexpr std::size_t kTextOffset = 7;
    // The longest pattern the slot takes: the longest needle of the head-to-head workloads.
    static constexpr std::size_t kPatternRoom = 4096;

    // A new layout of the text; the slot holds no pattern until With writes one.
    explicit Haystack(std::string_view text);

    // A text and a pattern that already lie in memory (the test corpus), with the bytes readable
    // around them.
    Haystack(const routines::Search &search, Readable readable);

    // The search of the pattern in this text: a new layout writes the pattern into its slot
    // (the last pattern written is the one its searches see); a laid one has its own pattern.
    routines::Search With(std::string_view pattern);
    routines::Search Laid() const { return laid_; }

    // Why the contestant cannot be run on the search in this memory (a read bound of its row that
    // the memory does not serve, or no copy of the pattern after the text), or empty.
    std::string Unfit(const Contestant &contestant, const routines::Search &search) const;

  private:
    std::unique_ptr<char[]> storage_;
    char *slot_ = nullptr;  // the pattern slot of a new layout
    routines::Search laid_{};
    Readable readable_{};
};

#endif
