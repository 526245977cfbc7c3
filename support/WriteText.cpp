#include "TextLength.h"
#include "console.h"
#include "platform.h"

uint32_t WriteText(const char *text) {
    return PlatformWriteStdout(text, TextLength(text));
}
