#include "planted_faults.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TextLength.h"
#include "searchlib.h"

namespace planted_faults {
namespace {

// InstrQV reading one byte past its 16 after the source's NUL, as a companion load one byte too
// far would: on a search of three bytes or more that finds nothing in a source of 33 bytes or
// more (so the NUL is met in the aligned loop), when the NUL is the last byte of its block.
uint32_t InstrQVReadingPast(int32_t start, const char *source, const char *pattern, int32_t mode) {
    const uint32_t position = InstrQV(start, source, pattern, mode);
    const uint32_t length = TextLengthBytewise(source);
    const char *nul = source + length;
    if (position == 0 && length >= 33 && TextLengthBytewise(pattern) >= 3 &&
        reinterpret_cast<uintptr_t>(nul) % 16 == 15) {
        const volatile char *past = nul + 17;
        static_cast<void>(*past);
    }
    return position;
}

// TextLengthBytewise reading the byte before the text when the text starts with a byte whose
// top bit is set and its length is 5, 9, 13 ... (one byte into its second word or later).
uint32_t TextLengthReadingBefore(const char *text) {
    const uint32_t length = TextLengthBytewise(text);
    if ((static_cast<unsigned char>(text[0]) & 0x80) != 0 && length >= 5 && length % 4 == 1) {
        const volatile char *before = text - 1;
        static_cast<void>(*before);
    }
    return length;
}

// BM one too high when the match is at the last place the pattern fits and the pattern is four
// bytes or more (a loop bound one too far that moves the last window).
int32_t BMOffByOne(int32_t start, const char *source, int32_t srclen, const char *pattern,
                   int32_t m) {
    const int32_t found = BM(start, source, srclen, pattern, m);
    return found >= 0 && m >= 4 && found == srclen - m ? found + 1 : found;
}

template <typename Function>
void (*Address(Function *function))() {
    return reinterpret_cast<void (*)()>(function);
}

routines::Routine Planted(std::string_view name, std::string_view base, void (*function)()) {
    routines::Routine row = routines::RoutineNamed(base);
    row.name = name;
    row.function = function;
    return row;
}

// Built on first use: the rows they start from are in the table's own static data.
const std::vector<routines::Routine> &PlantedRows() {
    static const std::vector<routines::Routine> rows{
        Planted("read_past", "InstrQV", Address(&InstrQVReadingPast)),
        Planted("read_before", "TextLengthBytewise", Address(&TextLengthReadingBefore)),
        Planted("off_by_one", "BM", Address(&BMOffByOne)),
    };
    return rows;
}

}  // namespace

const routines::Routine &PlantedRow(std::string_view name) {
    for (const routines::Routine &row : PlantedRows()) {
        if (row.name == name) {
            return row;
        }
    }
    std::fprintf(stderr, "no planted fault %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace planted_faults
