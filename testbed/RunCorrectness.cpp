#include "phases.h"

void RunCorrectness() {}
