#ifndef SUPPORT_DWORDTOTEXT_H
#define SUPPORT_DWORDTOTEXT_H

#include <cstdint>

// The longest text DwordToText writes: "-2147483648" and its NUL.
inline constexpr unsigned kDwordTextSize = 12;

// Writes value in signed decimal, with its NUL, into buffer (at least kDwordTextSize bytes): an
// optional minus sign, no leading zeros, no padding.
void DwordToText(int32_t value, char *buffer);

#endif
