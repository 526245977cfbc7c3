#include "run_values.h"

uint32_t ErrorCount = 0;
uint32_t AvgBM = 0;
