#include "searchlib.h"
int32_t BM(int32_t, const char *, int32_t, const char *, int32_t) { return -1; }  // not yet built
