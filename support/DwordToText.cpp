// DwordToText: decimal digits by reciprocal multiplication.
//
// For every unsigned 32-bit v, (v * 0xCCCCCCCD) >> 35 is exactly v / 10, so each digit costs one
// 32x32->64 multiply and a shift instead of a division. The digits come out least significant
// first and are reversed in place afterwards.
#include "DwordToText.h"

void DwordToText(int32_t value, char *buffer) {
    if (value == 0) {
        buffer[0] = '0';
        buffer[1] = '\0';
        return;
    }
    char *digits = buffer;
    // The magnitude as unsigned, so that -2147483648 goes on as 2147483648.
    uint32_t rest = static_cast<uint32_t>(value);
    if (value < 0) {
        *digits++ = '-';
        rest = 0u - rest;
    }
    char *end = digits;
    while (rest > 0) {
        const uint32_t quotient =
            static_cast<uint32_t>((uint64_t{rest} * uint64_t{0xCCCCCCCD}) >> 35);
        *end++ = static_cast<char>('0' + (rest - 10u * quotient));
        rest = quotient;
    }
    *end = '\0';
    for (char *low = digits, *high = end - 1; low < high; ++low, --high) {
        const char swapped = *low;
        *low = *high;
        *high = swapped;
    }
}
