// NotAFunction from the PE image: the flags of the section of the loaded module that holds the
// address. A symbol in a section that is not executable is data.
#include <windows.h>

#include <cstdint>

#include "platform/symbol_kind.h"

std::string NotAFunction(const std::string &symbol, const void *address) {
    HMODULE module = nullptr;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<const wchar_t *>(address), &module) == 0) {
        return symbol + " is not a function (its address lies in no loaded module)";
    }
    const auto base = reinterpret_cast<uintptr_t>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - base;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const uintptr_t size = section->Misc.VirtualSize;
        if (offset >= section->VirtualAddress && offset - section->VirtualAddress < size) {
            return (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0
                       ? ""
                       : symbol + " is not a function (it lies in a data section)";
        }
    }
    return symbol + " is not a function (it lies in no section of its module)";
}
