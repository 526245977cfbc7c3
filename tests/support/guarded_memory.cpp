#include "guarded_memory.h"

#include <cstring>
#include <stdexcept>

#include "guarded_pages.h"

GuardedMemory::GuardedMemory(std::size_t size) {
    const std::size_t page = GuardedPageSize();
    const std::size_t inner = (size + page - 1) / page * page;
    mapping_size_ = inner + 2 * page;
    mapping_ = static_cast<char *>(ReserveGuardedPages(mapping_size_, page));
    if (mapping_ == nullptr) {
        throw std::runtime_error("cannot map guarded pages");
    }
    begin_ = mapping_ + page;
    end_ = begin_ + inner;
}

GuardedMemory::~GuardedMemory() {
    ReleaseGuardedPages(mapping_, mapping_size_);
}

char *GuardedMemory::PlaceAtEnd(std::string_view bytes, std::size_t readable_after, char fill) {
    if (bytes.size() + readable_after > size()) {
        throw std::length_error("text does not fit in the guarded memory");
    }
    char *at = end_ - readable_after - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    std::memset(at + bytes.size(), fill, readable_after);
    return at;
}

char *GuardedMemory::PlaceAtStart(std::string_view bytes, std::size_t readable_before, char fill) {
    if (readable_before + bytes.size() > size()) {
        throw std::length_error("text does not fit in the guarded memory");
    }
    std::memset(begin_, fill, readable_before);
    char *at = begin_ + readable_before;
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
}

void GuardedMemory::Fill(char value) {
    std::memset(begin_, value, size());
}
