// LoadSymbol with LoadLibraryW and GetProcAddress; the loader's refusal is its error code in the
// system's words (FormatMessageW). A DLL's export table gives no size for a routine: the code size
// comes from the image's other tables (pe_code_size.h).
#include <windows.h>

#include <string>
#include <utility>

#include "platform/loaded_symbol.h"
#include "platform/symbol_kind.h"
#include "platform/win32/missing_import.h"
#include "platform/win32/pe_code_size.h"
#include "platform/win32/windows_text.h"

namespace {

// The system's message for an error code, on one line, with the code. A loader's message names
// the file by the insert %1 ("Bad EXE format for %1."): read with its inserts ignored (their
// values are not passed, so a message with more of them cannot read past the arguments), each %1
// is then replaced by the file's name.
std::string SystemMessage(DWORD code, const std::string &file) {
    wchar_t *message = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    std::string text = message != nullptr ? Narrow(message) : "";
    LocalFree(message);
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at)) {
        if (at + 2 < text.size() && text[at + 2] >= '0' && text[at + 2] <= '9') {
            at += 2;  // %10 and on: another insert
            continue;
        }
        text.replace(at, 2, file);
        at += file.size();
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' ||
                             text.back() == ' ')) {
        text.pop_back();
    }
    return (text.empty() ? "unknown error" : text) + ", error " + std::to_string(code);
}

}  // namespace

LoadedSymbol LoadSymbol(const std::string &library, const std::string &symbol) {
    LoadedSymbol loaded;
    const std::wstring path = Wide(library);
    const bool is_path = library.find_first_of("/\\") != std::string::npos;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (is_path && attributes == INVALID_FILE_ATTRIBUTES) {
        loaded.error = "no such library: " + library;
        return loaded;
    }
    if (is_path && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        loaded.error = "not a shared library: " + library + " (not a regular file)";
        return loaded;
    }
    // No dialog box for a DLL that cannot be loaded: the error comes back as a code.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        const DWORD code = GetLastError();
        if (code == ERROR_MOD_NOT_FOUND && !is_path) {
            loaded.error = "no such library: " + library + " (the loader finds none)";
        } else if (code == ERROR_BAD_EXE_FORMAT || code == ERROR_INVALID_ACCESS) {
            loaded.error =
                "not a shared library: " + library + " (" + SystemMessage(code, library) + ")";
        } else if (code == ERROR_MOD_NOT_FOUND) {
            // The file is there: a DLL it depends on is not, by its name where the import table
            // shows which.
            const std::string missing = MissingImport(path);
            loaded.error =
                "cannot load library " + library + " (" + SystemMessage(code, library) + "; " +
                (missing.empty() ? std::string("a DLL it depends on is missing")
                                 : "it needs " + missing + ", which the loader cannot find") +
                ")";
        } else {
            loaded.error =
                "cannot load library " + library + " (" + SystemMessage(code, library) + ")";
        }
        return loaded;
    }
    FARPROC address = GetProcAddress(module, symbol.c_str());
    if (address == nullptr) {
        loaded.error = "no symbol " + symbol + " in " + library;
        return loaded;
    }
    const auto *code = reinterpret_cast<const void *>(address);
    if (std::string not_code = NotAFunction(symbol, code); !not_code.empty()) {
        loaded.error = std::move(not_code);
        return loaded;
    }
    loaded.function = reinterpret_cast<void (*)()>(address);
    loaded.code_size = PeCodeSize(code);
    wchar_t file[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, file, MAX_PATH * 4);
    if (length > 0 && length < MAX_PATH * 4) {
        loaded.loaded_from = Narrow(file);
    }
    return loaded;
}
