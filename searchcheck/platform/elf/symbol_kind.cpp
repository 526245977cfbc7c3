// NotAFunction from ELF: the symbol's type in the library's dynamic symbol table (dladdr1 hands
// the entry over) and the flags of the loaded segment that holds its address (dl_iterate_phdr).
// A symbol in a segment the loader did not map executable is data whatever its type says; one of
// type data (STT_OBJECT, STT_TLS, STT_COMMON) is refused even in an executable segment, where
// only a misbuilt library puts it.
#include <dlfcn.h>
#include <link.h>

#include <cstdint>

#include "platform/symbol_kind.h"

namespace {

struct SegmentSearch {
    uintptr_t address = 0;
    bool found = false;
    bool executable = false;
};

int FindSegment(dl_phdr_info *info, std::size_t, void *data) {
    auto *search = static_cast<SegmentSearch *>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= first && search->address - first < segment.p_memsz) {
            search->found = true;
            search->executable = (segment.p_flags & PF_X) != 0;
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::string NotAFunction(const std::string &symbol, const void *address) {
    SegmentSearch search;
    search.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(&FindSegment, &search);
    if (search.found && !search.executable) {
        return symbol + " is not a function (it lies in a data section)";
    }
    Dl_info info{};
    void *entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) != 0 && entry != nullptr &&
        info.dli_saddr == address) {
        // The type is the low four bits of st_info in both ELF classes.
        const unsigned type = static_cast<const ElfW(Sym) *>(entry)->st_info & 0xfu;
        if (type == STT_OBJECT || type == STT_TLS || type == STT_COMMON) {
            return symbol + " is not a function (the symbol table gives it as data)";
        }
    }
    return {};
}
