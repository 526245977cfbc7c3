#ifndef FUZZ_PLANTED_FAULTS_H
#define FUZZ_PLANTED_FAULTS_H

// Rows of the table whose routine carries one planted fault, for the check that the fuzzers find
// faults of the kinds they are there for. Each is its library row with the routine replaced by
// the library routine plus the fault; only the planted fuzz targets link them.

#include <string_view>

#include "routine_table.h"

namespace planted_faults {

// The planted row of that name (read_past, read_before, off_by_one); aborts for any other.
const routines::Routine &PlantedRow(std::string_view name);

}  // namespace planted_faults

#endif
