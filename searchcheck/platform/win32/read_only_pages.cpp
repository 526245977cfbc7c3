/*
 * Switches every page the range touches between read-only and read-write, and ends the program
 * with status 2 if that fails.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/read_only_pages.h"

void SetPagesReadOnly(char *begin, std::size_t size, bool read_only) {
    DWORD previous = 0;
    if (VirtualProtect(begin, size, read_only ? PAGE_READONLY : PAGE_READWRITE, &previous) == 0) {
        std::fprintf(stderr, "searchcheck: VirtualProtect failed (error %lu)\n", GetLastError());
        std::exit(2);
    }
}
