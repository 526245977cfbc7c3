#include "searchlib.h"
const char *InStringR(const char *, const char *) { return nullptr; }  // not yet built
