#include "searchlib.h"
uint32_t BMRavDB(const char *, const char *, int32_t) { return 0; }  // not yet built
