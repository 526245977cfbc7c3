// MissingImport from the PE file itself: the whole file is read, the import directory's RVA turned
// into a file offset through the section table, and each import descriptor's name looked for with
// LoadLibraryExW(LOAD_LIBRARY_AS_DATAFILE), which searches as a load does but maps the file as
// data and runs nothing of it. Every offset is checked against the file's size before it is read.
#include "platform/win32/missing_import.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/windows_text.h"

namespace {

class PeFile {
  public:
    explicit PeFile(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    template <typename T>
    std::optional<T> Read(std::size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) {
            return std::nullopt;
        }
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    // The NUL-terminated text at offset, if it ends inside the file.
    std::optional<std::string> Text(std::size_t offset) const {
        if (offset >= bytes_.size()) {
            return std::nullopt;
        }
        const char *begin = bytes_.data() + offset;
        const void *nul = std::memchr(begin, 0, bytes_.size() - offset);
        if (nul == nullptr) {
            return std::nullopt;
        }
        return std::string(begin, static_cast<const char *>(nul));
    }

  private:
    std::vector<char> bytes_;
};

// The file offset of an RVA, through the section that holds it.
std::optional<std::size_t> FileOffset(const PeFile &file, std::size_t sections, unsigned count,
                                      uint32_t rva) {
    for (unsigned i = 0; i < count; ++i) {
        const auto section =
            file.Read<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
        if (!section) {
            return std::nullopt;
        }
        const uint32_t size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < size) {
            return std::size_t{section->PointerToRawData} + (rva - section->VirtualAddress);
        }
    }
    return std::nullopt;
}

// The names of the DLLs the file imports from, in the order of its import table.
std::vector<std::string> ImportedNames(const PeFile &file) {
    std::vector<std::string> names;
    const auto dos = file.Read<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return names;
    }
    const auto nt_at = static_cast<std::size_t>(dos->e_lfanew);
    const auto header = file.Read<IMAGE_FILE_HEADER>(nt_at + sizeof(DWORD));
    const auto magic = file.Read<WORD>(nt_at + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER));
    if (!header || !magic) {
        return names;
    }
    const std::size_t optional_at = nt_at + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
    // The data directories' place differs between the 32- and the 64-bit optional header.
    std::optional<IMAGE_DATA_DIRECTORY> imports;
    if (*magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        if (const auto o = file.Read<IMAGE_OPTIONAL_HEADER64>(optional_at);
            o && o->NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_IMPORT) {
            imports = o->DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        }
    } else if (*magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        if (const auto o = file.Read<IMAGE_OPTIONAL_HEADER32>(optional_at);
            o && o->NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_IMPORT) {
            imports = o->DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        }
    }
    if (!imports || imports->VirtualAddress == 0) {
        return names;
    }
    const std::size_t sections = optional_at + header->SizeOfOptionalHeader;
    const unsigned count = header->NumberOfSections;
    const auto table = FileOffset(file, sections, count, imports->VirtualAddress);
    for (std::size_t at = table.value_or(0); table; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto entry = file.Read<IMAGE_IMPORT_DESCRIPTOR>(at);
        if (!entry || entry->Name == 0) {
            break;
        }
        const auto name_at = FileOffset(file, sections, count, entry->Name);
        if (const auto name = name_at ? file.Text(*name_at) : std::nullopt; name) {
            names.push_back(*name);
        }
    }
    return names;
}

bool IsApiSet(const std::string &name) {
    const auto starts = [&](const char *prefix) {
        return _strnicmp(name.c_str(), prefix, std::strlen(prefix)) == 0;
    };
    return starts("api-ms-") || starts("ext-ms-");
}

// The whole file, or nothing when it cannot be read.
std::vector<char> FileBytes(const std::wstring &path) {
    std::vector<char> bytes;
    FILE *in = _wfopen(path.c_str(), L"rb");
    if (in == nullptr) {
        return bytes;
    }
    char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(in);
    return bytes;
}

}  // namespace

std::string MissingImport(const std::wstring &path) {
    const PeFile file(FileBytes(path));
    for (const std::string &name : ImportedNames(file)) {
        if (IsApiSet(name)) {
            continue;
        }
        HMODULE found = LoadLibraryExW(Wide(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (found == nullptr) {
            return name;
        }
        FreeLibrary(found);
    }
    return "";
}
