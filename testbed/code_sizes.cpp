/*
 * Writes the summary's code-size lines from one local table of labels and sizes, in table order.
 */
#include "code_sizes.h"

#include <cstddef>
#include <iterator>

#include "console.h"
#include "write_decimal.h"

void WriteCodeSizes(const CodeSizes &sizes) {
    const struct {
        const char *label;
        uint32_t size;
    } lines[] = {
        {"InstrQV      = "_text, sizes.InstrQV},
        {"BM           = "_text, sizes.BM},
        {"BMRavDB      = "_text, sizes.BMRavDB},
        {"InStringR    = "_text, sizes.InStringR},
    };
    // The row count is a compile-time constant, so a row added to lines gets its buffer too.
    static char size_texts[std::size(lines)][kNumberTextSize];  // one buffer per size
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        WriteText(lines[i].label);
        // Sizes must stay below 2^31: the cast makes larger ones negative.
        WriteDecimal(static_cast<int32_t>(lines[i].size), size_texts[i]);
        WriteText("\r\n"_text);
    }
}
