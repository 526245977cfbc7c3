#include "searchlib.h"
uint32_t InstrQV(int32_t, const char *, const char *, int32_t) { return 0; }  // not yet built
