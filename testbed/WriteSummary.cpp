#include "phases.h"

void WriteSummary() {}
