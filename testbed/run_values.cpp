#include "run_values.h"

uint32_t CycleSum = 0;
uint32_t CycleCount = 0;
uint32_t AvgBMRavDB = 0;
uint32_t AvgInString = 0;
uint32_t AvgInstrQV = 0;
