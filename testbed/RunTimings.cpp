#include "phases.h"

void RunTimings() {}
