// PeCodeSize from the headers of the loaded module that holds the function: its section table,
// its exception directory (x86-64's RUNTIME_FUNCTION entries: begin, end, unwind data, as RVAs)
// and its export directory (each export's RVA; one that points into the directory itself is a
// forwarder, no code of the module).
#include "platform/win32/pe_code_size.h"

#include <windows.h>

#include <cstdint>

namespace {

// An entry of x86-64's exception directory, as the PE format lays it out.
struct UnwindEntry {
    uint32_t begin;
    uint32_t end;
    uint32_t unwind;
};

struct Image {
    uintptr_t base = 0;
    const IMAGE_NT_HEADERS *nt = nullptr;

    template <typename T>
    const T *At(uint32_t rva) const {
        return reinterpret_cast<const T *>(base + rva);
    }
    IMAGE_DATA_DIRECTORY Directory(unsigned index) const {
        return index < nt->OptionalHeader.NumberOfRvaAndSizes
                   ? nt->OptionalHeader.DataDirectory[index]
                   : IMAGE_DATA_DIRECTORY{};
    }
};

}  // namespace

std::optional<CodeSize> PeCodeSize(const void *function) {
    HMODULE module = nullptr;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<const wchar_t *>(function), &module) == 0) {
        return std::nullopt;
    }
    Image image;
    image.base = reinterpret_cast<uintptr_t>(module);
    image.nt =
        image.At<IMAGE_NT_HEADERS>(static_cast<uint32_t>(image.At<IMAGE_DOS_HEADER>(0)->e_lfanew));
    const auto rva = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function) - image.base);

    // The section that holds the function bounds it.
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(image.nt);
    const IMAGE_SECTION_HEADER *holder = nullptr;
    for (unsigned i = 0; i < image.nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (rva >= section->VirtualAddress &&
            rva - section->VirtualAddress < section->Misc.VirtualSize) {
            holder = section;
        }
    }
    if (holder == nullptr) {
        return std::nullopt;
    }
    uint32_t next = holder->VirtualAddress + holder->Misc.VirtualSize;
    const char *from = "up to the end of its section";
    const auto consider = [&](uint32_t start) {
        if (start > rva && start < next) {
            next = start;
            from = "up to the next function start in the DLL's export or unwind table";
        }
    };

    if (image.nt->FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64) {
        const IMAGE_DATA_DIRECTORY unwind = image.Directory(IMAGE_DIRECTORY_ENTRY_EXCEPTION);
        const auto *entries = image.At<UnwindEntry>(unwind.VirtualAddress);
        const std::size_t count =
            unwind.VirtualAddress == 0 ? 0 : unwind.Size / sizeof(UnwindEntry);
        for (std::size_t i = 0; i < count; ++i) {
            if (entries[i].begin == rva && entries[i].end > rva) {
                return CodeSize{entries[i].end - rva, false, "from the DLL's unwind table"};
            }
            consider(entries[i].begin);
        }
    }
    const IMAGE_DATA_DIRECTORY exports = image.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (exports.VirtualAddress != 0) {
        const auto *directory = image.At<IMAGE_EXPORT_DIRECTORY>(exports.VirtualAddress);
        const auto *addresses = image.At<uint32_t>(directory->AddressOfFunctions);
        for (DWORD i = 0; i < directory->NumberOfFunctions; ++i) {
            const bool forwarder = addresses[i] - exports.VirtualAddress < exports.Size;
            if (!forwarder) {
                consider(addresses[i]);
            }
        }
    }
    return CodeSize{next - rva, true, from};
}
