// LibraryCodeAt with dladdr1. A symbol whose size covers the address names it; the C library's
// string functions, whose variant for this processor (chosen by an IFUNC resolver) is a local
// symbol that dladdr cannot name, are found by the addresses the loader resolves their names to in
// that library.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>

#include "platform/read_origin.h"

namespace {

// The functions a compiler calls in place of a plain loop, and their kin.
constexpr const char *kStringFunctions[] = {
    "strlen", "strnlen", "memchr", "rawmemchr", "memrchr", "strchr",  "strchrnul", "strrchr",
    "memcmp", "bcmp",    "strcmp", "strncmp",   "memcpy",  "memmove", "memset",    "strcpy",
    "stpcpy", "strcat",  "strstr", "memmem",    "strspn",  "strcspn", "strpbrk",
};
// A variant found this far below the address at most is taken to hold it: the C library's
// vector string functions are a few hundred bytes to a few kilobytes long.
constexpr uintptr_t kLongestStringFunction = 8192;

std::string Hex(uintptr_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(n));
    return text;
}

std::string BaseName(const char *path) {
    const std::string whole = path != nullptr ? path : "";
    const auto slash = whole.rfind('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// The string function whose resolved variant starts nearest below address, in the same file.
// Looked up in that file's own handle: in the process at large a name may be another's (a
// sanitizer's interceptor of strlen).
std::string StringFunctionAt(uintptr_t address, const char *file, const void *file_base) {
    void *handle = file != nullptr ? dlopen(file, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (handle == nullptr) {
        return "";
    }
    const char *best = nullptr;
    uintptr_t best_start = 0;
    for (const char *name : kStringFunctions) {
        const auto start = reinterpret_cast<uintptr_t>(dlsym(handle, name));
        Dl_info info{};
        if (start == 0 || start > address || address - start >= kLongestStringFunction ||
            dladdr(reinterpret_cast<void *>(start), &info) == 0 || info.dli_fbase != file_base) {
            continue;
        }
        if (best == nullptr || start > best_start) {
            best = name;
            best_start = start;
        }
    }
    dlclose(handle);  // the reference RTLD_NOLOAD took
    return best != nullptr ? best : "";
}

}  // namespace

std::string LibraryCodeAt(uintptr_t code) {
    Dl_info info{};
    void *entry = nullptr;
    if (dladdr1(reinterpret_cast<void *>(code), &info, &entry, RTLD_DL_SYMENT) == 0) {
        return "";
    }
    const std::string file = BaseName(info.dli_fname);
    const auto base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    const auto *symbol = static_cast<const ElfW(Sym) *>(entry);
    if (info.dli_sname != nullptr && symbol != nullptr && symbol->st_size != 0 &&
        code - reinterpret_cast<uintptr_t>(info.dli_saddr) < symbol->st_size) {
        return std::string(info.dli_sname) + " in " + file;
    }
    if (const std::string name = StringFunctionAt(code, info.dli_fname, info.dli_fbase);
        !name.empty()) {
        return name + " in " + file + " (the variant its loader chose for this processor)";
    }
    return file + " + " + Hex(code - base);
}
