#include "ShowProcessor.h"

uint32_t ShowProcessor(int32_t) { return 0; }
