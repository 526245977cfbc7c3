// LoadSymbol with dlopen and dlsym (the loader's refusals named by LoaderReason, a symbol that is
// not code refused by NotAFunction); the code size is the symbol's st_size in the library's ELF
// symbol table, which dladdr1 hands over.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <utility>

#include "platform/elf/loader_reason.h"
#include "platform/loaded_symbol.h"
#include "platform/symbol_kind.h"

namespace {

// dlerror clears its message as it hands it out, so each failure can be read only once.
std::string LastLoaderError() {
    const char *error = dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace

LoadedSymbol LoadSymbol(const std::string &library, const std::string &symbol) {
    LoadedSymbol loaded;
    // With a slash, dlopen takes the name as a path; without one the loader searches its own
    // directories, so stat has nothing to check.
    const bool is_path = library.find('/') != std::string::npos;
    struct stat file {};
    if (is_path && stat(library.c_str(), &file) != 0) {
        loaded.error = "no such library: " + library;
        return loaded;
    }
    if (is_path && !S_ISREG(file.st_mode)) {
        loaded.error = "not a shared library: " + library + " (not a regular file)";
        return loaded;
    }
    dlerror();
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const std::string why = LastLoaderError();
        // For libx.so, "libx.so: cannot open shared object file: No such file or directory" sets
        // not_found. If a dependency is missing, the message opens with the dependency's name
        // instead, so not_found stays false.
        const bool not_found =
            why.rfind(library + ":", 0) == 0 && why.find("No such file") != std::string::npos;
        if (const std::string reason = LoaderReason(library, why); !reason.empty()) {
            loaded.error = reason;
        } else {
            loaded.error = is_path     ? "not a shared library: " + library + " (" + why + ")"
                           : not_found ? "no such library: " + library + " (the loader finds none)"
                                       : "cannot load library " + library + " (" + why + ")";
        }
        return loaded;
    }
    dlerror();
    void *address = dlsym(handle, symbol.c_str());
    if (address == nullptr) {
        loaded.error = "no symbol " + symbol + " in " + library;
        return loaded;
    }
    if (std::string not_code = NotAFunction(symbol, address); !not_code.empty()) {
        loaded.error = std::move(not_code);
        return loaded;
    }
    // Nothing here closes handle, so the code stays mapped and function stays valid after the
    // return.
    loaded.function = reinterpret_cast<void (*)()>(address);
    Dl_info info{};
    void *symbol_entry = nullptr;
    if (dladdr1(address, &info, &symbol_entry, RTLD_DL_SYMENT) != 0) {
        const auto *entry = static_cast<const ElfW(Sym) *>(symbol_entry);
        // dlsym also searches the library's dependencies, so this file can differ from library.
        if (info.dli_fname != nullptr) {
            loaded.loaded_from = info.dli_fname;
        }
        // dladdr1 may report a different symbol that starts below address, so the size counts only
        // on an exact start. An st_size of 0, as assembly without a .size directive gives, leaves
        // code_size unset.
        if (entry != nullptr && entry->st_size != 0 && info.dli_saddr == address) {
            loaded.code_size = CodeSize{static_cast<std::size_t>(entry->st_size), false,
                                        "from the library's symbol table"};
        }
    }
    return loaded;
}
