#ifndef SEARCHCHECK_PE_CODE_SIZE_H
#define SEARCHCHECK_PE_CODE_SIZE_H

// The code size of a function of a loaded PE image (a DLL), from the image's own tables, since a
// DLL's exports carry no size: on x86-64 the unwind table (.pdata) gives each function's exact
// extent; elsewhere, or for a function it lacks (hand-written assembly without unwind data), a
// bound: the distance to the next function start that the export or unwind table knows in the
// same section, or to the section's end.

#include <optional>

#include "platform/code_size.h"

std::optional<CodeSize> PeCodeSize(const void *function);

#endif
