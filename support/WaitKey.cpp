#include "console.h"
#include "platform.h"

namespace {
// The first code of a two-code key: 0 for function keys, 224 (0xE0) for the cursor block.
bool IsExtendedPrefix(int32_t code) {
    return code == 0 || code == 224;
}
}  // namespace

KeyPress WaitKey() {
    PlatformDiscardConsoleInput();
    const int32_t first = PlatformReadConsoleKey();
    if (IsExtendedPrefix(first)) {
        return {PlatformReadConsoleKey(), 1};
    }
    return {first, 0};
}
