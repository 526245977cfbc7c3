#ifndef SUPPORT_WRITE_DECIMAL_H
#define SUPPORT_WRITE_DECIMAL_H

#include <cstdint>

#include "DwordToText.h"
#include "console.h"

// Size of the static buffer each printed number has of its own: DwordToText's longest text and
// the bytes TextLength may read past its NUL fit with room to spare.
inline constexpr unsigned kNumberTextSize = 20;
static_assert(kNumberTextSize >= kDwordTextSize + kTextReadSlack);

// Writes value in signed decimal: DwordToText into buffer (kNumberTextSize bytes), then WriteText.
inline void WriteDecimal(int32_t value, char *buffer) {
    DwordToText(value, buffer);
    WriteText(buffer);
}

#endif
