/*
 * Switches a run of pages between read-only and read-write with mprotect, ending the process with
 * status 2 on failure.
 */
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "platform/read_only_pages.h"

void SetPagesReadOnly(char *begin, std::size_t size, bool read_only) {
    if (mprotect(begin, size, read_only ? PROT_READ : PROT_READ | PROT_WRITE) != 0) {
        std::perror("searchcheck: mprotect");
        std::exit(2);
    }
}
