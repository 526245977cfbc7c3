#include "searchlib.h"
InstrRefResult InstrRef(int32_t, const char *, const char *, int32_t) { return {nullptr, 0}; }  // not yet built
uint32_t TextLengthBytewise(const char *) { return 0; }
