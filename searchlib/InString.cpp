#include "searchlib.h"
int32_t InString(int32_t, const char *, const char *) { return 0; }  // not yet built
