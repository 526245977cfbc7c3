// LibraryCodeAt from the loaded modules: the module that holds the code and the offset into it.
#include <windows.h>

#include <cstdio>

#include "platform/read_origin.h"

std::string LibraryCodeAt(uintptr_t code) {
    HMODULE module = nullptr;
    // The flags make the call take an address in place of a name and leave the module's reference
    // count alone, so no FreeLibrary is due.
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<const wchar_t *>(code), &module) == 0) {
        return "";
    }
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    // A length equal to the buffer's size means a path cut short.
    std::string file = length > 0 && length < sizeof path ? path : "a module";
    if (const auto slash = file.find_last_of("/\\"); slash != std::string::npos) {
        file = file.substr(slash + 1);
    }
    char offset[24];
    // Code 0x1234 bytes past the base of C:\x\b.dll gives "b.dll + 0x1234".
    std::snprintf(offset, sizeof offset, "%#llx",
                  static_cast<unsigned long long>(code - reinterpret_cast<uintptr_t>(module)));
    return file + " + " + offset;
}
