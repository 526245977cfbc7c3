#include <windows.h>

#include "guarded_pages.h"

std::size_t GuardedPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void *ReserveGuardedPages(std::size_t size, std::size_t page) {
    char *mapping = static_cast<char *>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
    if (mapping == nullptr) {
        return nullptr;
    }
    if (VirtualAlloc(mapping + page, size - 2 * page, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        VirtualFree(mapping, 0, MEM_RELEASE);
        return nullptr;
    }
    return mapping;
}

void ReleaseGuardedPages(void *mapping, std::size_t) {
    if (mapping != nullptr) {
        VirtualFree(mapping, 0, MEM_RELEASE);
    }
}
