#ifndef TESTS_SUPPORT_GUARDED_PAGES_H
#define TESTS_SUPPORT_GUARDED_PAGES_H

// The page services under GuardedMemory, one implementation per platform.

#include <cstddef>

std::size_t GuardedPageSize();

// Maps `size` bytes (a multiple of the page size) whose first and last `page` bytes are
// inaccessible and the rest readable and writable. Returns null on failure.
void *ReserveGuardedPages(std::size_t size, std::size_t page);

void ReleaseGuardedPages(void *mapping, std::size_t size);

#endif
