// LoaderReason from the loader's message (glibc's wording: "NAME: cannot open shared object
// file", "undefined symbol: NAME", "wrong ELF class: ELFCLASS32", "invalid ELF header") and the
// library's own first bytes, which tell an ELF file and its class for certain.
#include <fstream>

#include "platform/elf/loader_reason.h"

namespace {

// The ELF class of the file at path: 32 or 64; 0 when it is no ELF file, -1 when unreadable.
int ElfClass(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    char header[5] = {};
    if (!file.read(header, sizeof header)) {
        return file.gcount() > 0 || file.eof() ? 0 : -1;
    }
    if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') {
        return 0;
    }
    return header[4] == 1 ? 32 : header[4] == 2 ? 64 : 0;
}

// The text after marker in why up to the next ':' or ',' or the end.
std::string NameAfter(const std::string &why, const std::string &marker) {
    const auto at = why.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto first = at + marker.size();
    const auto end = why.find_first_of(":,", first);
    return why.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

}  // namespace

std::string LoaderReason(const std::string &library, const std::string &why) {
    const bool is_path = library.find('/') != std::string::npos;
    if (const std::string name = NameAfter(why, "undefined symbol: "); !name.empty()) {
        return library + " has an undefined symbol " + name + ", which no library it needs defines";
    }
    constexpr const char *kCannotOpen = ": cannot open shared object file";
    if (const auto at = why.find(kCannotOpen); at != std::string::npos) {
        const std::string opened = why.substr(0, at);
        if (opened != library) {
            return library + " needs " + opened + ", which the loader cannot find";
        }
    }
    if (!is_path) {
        return {};
    }
    const int elf_class = ElfClass(library);
    if (elf_class == 0) {
        return "not a shared library: " + library + " (not an ELF file)";
    }
    const int own_class = static_cast<int>(sizeof(void *) * 8);
    if (elf_class > 0 && elf_class != own_class) {
        return "wrong ELF class: " + library + " is a " + std::to_string(elf_class) +
               "-bit ELF file, this searchcheck " + std::to_string(own_class) +
               "-bit (build the library with the checker's -m" + std::to_string(own_class) + ")";
    }
    return {};
}
