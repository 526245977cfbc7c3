#ifndef TESTS_SUPPORT_GUARDED_MEMORY_H
#define TESTS_SUPPORT_GUARDED_MEMORY_H

// Memory with an inaccessible page on each side, for proving read bounds: a text placed so that
// the last byte a routine may read is the last byte before the trailing guard page turns a read
// one byte too far into a crash instead of a silent pass; a text placed at the first byte after
// the leading guard page does the same for a read before the text.

#include <cstddef>
#include <string_view>

class GuardedMemory {
  public:
    // At least `size` accessible bytes between two guard pages.
    explicit GuardedMemory(std::size_t size = 1);
    ~GuardedMemory();
    GuardedMemory(const GuardedMemory &) = delete;
    GuardedMemory &operator=(const GuardedMemory &) = delete;

    char *begin() const { return begin_; }  // first accessible byte, right after the front guard
    char *end() const { return end_; }      // first byte of the trailing guard page
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

    // Copies bytes so that the last of them, followed by `readable_after` more accessible bytes,
    // is the last byte before the trailing guard page. Returns the address of the first byte.
    // The bytes after the copy are filled with `fill`.
    char *PlaceAtEnd(std::string_view bytes, std::size_t readable_after = 0, char fill = 'Z');

    // Copies bytes so that the first of them, preceded by `readable_before` more accessible bytes
    // (filled with `fill`), follows the leading guard page. Returns the address of the first byte.
    char *PlaceAtStart(std::string_view bytes, std::size_t readable_before = 0, char fill = 'Z');

    void Fill(char value);

  private:
    char *mapping_ = nullptr;
    std::size_t mapping_size_ = 0;
    char *begin_ = nullptr;
    char *end_ = nullptr;
};

#endif
