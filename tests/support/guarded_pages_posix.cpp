#include <sys/mman.h>
#include <unistd.h>

#include "guarded_pages.h"

std::size_t GuardedPageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void *ReserveGuardedPages(std::size_t size, std::size_t page) {
    void *mapping = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return nullptr;
    }
    if (mprotect(static_cast<char *>(mapping) + page, size - 2 * page, PROT_READ | PROT_WRITE) !=
        0) {
        munmap(mapping, size);
        return nullptr;
    }
    return mapping;
}

void ReleaseGuardedPages(void *mapping, std::size_t size) {
    if (mapping != nullptr) {
        munmap(mapping, size);
    }
}
