#ifndef SEARCHCHECK_READ_ONLY_PAGES_H
#define SEARCHCHECK_READ_ONLY_PAGES_H

// Whole pages made read-only and writable again: a write into them then faults, with the write
// bit in the fault's error code, even one that the routine undoes before it returns.

#include <cstddef>

// begin and size: a run of whole pages that the caller owns (GuardedMemory's accessible bytes).
void SetPagesReadOnly(char *begin, std::size_t size, bool read_only);

#endif
