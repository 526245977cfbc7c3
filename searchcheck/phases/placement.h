#ifndef SEARCHCHECK_PLACEMENT_H
#define SEARCHCHECK_PLACEMENT_H

// Texts laid out in ordinary memory for a call: the source at a chosen start alignment, each text
// with readable bytes on both sides. The bytes around the source are copies of the pattern, so a
// search that looks before the source or past its end finds a match there and gives a wrong
// result; after a text that ends at its NUL, the NUL comes first.

#include <cstddef>
#include <string>
#include <vector>

#include "phases/case_sets.h"
#include "search.h"

// Fills count bytes at to with copies of unit ('x' for an empty unit): the bytes laid around a
// text, here and in the read-reach phase's guarded areas.
void FillWith(char *to, std::size_t count, const std::string &unit);

class TextPlacement {
  public:
    // margin: readable bytes before and after each text (at least the declared read bounds).
    // nul_ended: whether the texts end at a NUL (strstr, InstrQV) or at their length (memmem).
    TextPlacement(std::size_t margin, bool nul_ended);

    // Lays the case out: the source starting at alignment (0 to 63) modulo 64, the pattern at
    // pattern_alignment. The search stays valid until the next call.
    routines::Search Place(const TextCase &c, std::size_t alignment, std::size_t pattern_alignment);

  private:
    char *Lay(std::vector<char> &area, const std::string &text, std::size_t alignment,
              const std::string &around);

    std::size_t margin_;
    bool nul_ended_;
    std::vector<char> source_area_;
    std::vector<char> pattern_area_;
};

#endif
