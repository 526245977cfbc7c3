#ifndef SEARCHCHECK_PLACEMENT_H
#define SEARCHCHECK_PLACEMENT_H

// Texts laid out for a call in pages of searchcheck's own (the same on every platform, whatever
// the heap does): each text at a chosen offset into a page, with readable bytes on both sides.
// The bytes around the source are copies of the pattern, so a search that looks before the
// source or past its end finds a match there and gives a wrong result; after a text that ends at
// its NUL, the NUL comes first.

#include <cstddef>
#include <memory>
#include <string>

#include "guarded_memory.h"
#include "phases/case_sets.h"
#include "search.h"

// Fills count bytes at to with copies of unit ('x' for an empty unit): the bytes laid around a
// text, here and in the read-reach phase's guarded areas.
void FillWith(char *to, std::size_t count, const std::string &unit);

// The page size the placements assume (the smallest page of x86).
inline constexpr std::size_t kPlacementPage = 4096;

// Where each text of a case starts: its offset into a page, 0 to kPlacementPage - 1 (its start
// alignment is that offset modulo 64).
struct TextLayout {
    std::size_t source_offset = 0;
    std::size_t pattern_offset = 0;
};

// The layout of case index of a set, where the case leaves it free: the cases go through every
// start alignment 0 to 63 in turn (the pattern's in another order) and, in a rotation of their
// own, through the places in a page: the middle of one, its start, its last 64 bytes, ending at
// its end, and across its end at a point that moves with the index. A case that fixes its
// alignment keeps it; one that fixes its offsets (a failure's input) keeps them.
TextLayout LayoutOf(const TextCase &c, std::size_t index);

// Fixes the case's layout (its alignments and page offsets) to that of case index.
void FixLayout(TextCase *c, std::size_t index);

class TextPlacement {
  public:
    // margin: readable bytes before and after each text (at least the declared read bounds).
    // nul_ended: whether the texts end at a NUL (strstr, InstrQV) or at their length (memmem).
    TextPlacement(std::size_t margin, bool nul_ended);

    // Lays the case out at its layout as case index of a set. The search stays valid until the
    // next call.
    routines::Search Place(const TextCase &c, std::size_t index);

    // Lays the case out: the source starting at alignment (0 to 63) modulo 64, the pattern at
    // pattern_alignment, each in the middle of a page.
    routines::Search Place(const TextCase &c, std::size_t alignment, std::size_t pattern_alignment);

  private:
    routines::Search PlaceAt(const TextCase &c, const TextLayout &layout);
    char *Lay(std::unique_ptr<GuardedMemory> &area, const std::string &text, std::size_t offset,
              const std::string &around);

    std::size_t margin_;
    bool nul_ended_;
    std::unique_ptr<GuardedMemory> source_area_;
    std::unique_ptr<GuardedMemory> pattern_area_;
};

#endif
